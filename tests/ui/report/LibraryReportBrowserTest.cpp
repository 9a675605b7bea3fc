// The report page in headless Chromium: the charts draw with hostile labels and a
// clean console, the folder arrows open children and close recursively, and without
// network the text and the arrows still work.
#include "tests/support/TestHome.h"
#include "ui/report/LibraryReportPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

using namespace quillo::report;

namespace
{
// Built from the source directory macro, so the script is found whatever the working directory is.
const juce::File browserFolder = juce::File (QUILLO_TEST_SOURCE_DIR).getChildFile ("tests/ui/report/browser");

// Report data whose labels carry quotes, ampersands, tags, a backslash and a closing script tag,
// so a missed escape breaks the markup or the chart script. The folder tree has two children, one
// of them with a child of its own, which gives the row counts checked later.
ReportData hostileData()
{
    ReportData data;
    data.totalFiles = 40;
    data.genres = { { "Rock \"&\" <b>", 20 }, { "No Genre", 12 }, { "back\\slash </script><script>alert(1)</script>", 8 } };
    data.primaryTypes = { { "drums", 30 }, { "Unclassified", 10 } };
    data.trackCountBuckets = { { "1 (loop)", 30 }, { "2-4", 10 } };
    data.instruments = { { "Kick's \"808\"", 9 } };
    FolderStat folder;
    folder.displayName = "Lib & <Co> 'x' \"y\"";
    folder.folderPath = "/m/Lib & <Co>";
    folder.total = 40;
    // Indexing creates the node. Its key and its name are set separately and must be kept equal by
    // hand.
    auto& pack = folder.node.children["Pack <A>"];
    pack.name = "Pack <A>";
    pack.total = 20;
    auto& deep = pack.children["Deep 'one'"];
    deep.name = "Deep 'one'";
    deep.total = 5;
    auto& other = folder.node.children["Other"];
    other.name = "Other";
    other.total = 10;
    // The list receives a copy, so the tree has to be complete before this line.
    data.folders = { folder };
    return data;
}

// Runs the browser script through node and returns the object it prints. Page, screenshot path and
// mode are passed as arguments. If node cannot be started, or its last line is not JSON, the
// result is a void value, which the caller catches with isObject.
juce::var openInChromium (const juce::File& page, const juce::File& shot, const char* mode)
{
    juce::ChildProcess node;
    const juce::StringArray command { "node", browserFolder.getChildFile ("open-report.mjs").getFullPathName(), page.getFullPathName(),
                                      shot.getFullPathName(), mode };
    if (! node.start (command))
        return {};
    const auto output = node.readAllProcessOutput();
    node.waitForProcessToFinish (60000);
    // Only the last line of output is parsed, so the process may print other lines before its
    // result.
    return juce::JSON::parse (juce::StringArray::fromLines (output.trim())[juce::StringArray::fromLines (output.trim()).size() - 1]);
}
} // namespace

TEST (LibraryReportBrowser, ChartsDrawAndArrowsWorkOnlineAndOffline)
{
    // Without the browser or its driver the test is skipped, not failed, so the suite still runs
    // on machines that lack them.
    if (! juce::File ("/usr/bin/chromium").existsAsFile() || ! browserFolder.getChildFile ("node_modules/puppeteer-core").isDirectory())
        GTEST_SKIP() << "no Chromium or no browser driver installed";
    const auto folder = quillo::test::TestHome::folder().getChildFile ("report");
    ASSERT_TRUE (folder.createDirectory());
    const auto page = folder.getChildFile ("report.html");
    // Written as UTF-8 without a byte order mark, and the null line ending leaves the page's line
    // breaks as they were built.
    ASSERT_TRUE (page.replaceWithText (buildHtmlFromData (hostileData()), false, false, nullptr));

    for (const char* mode : { "online", "offline" })
    {
        const auto shot = folder.getChildFile (juce::String (mode) + ".png");
        const auto result = openInChromium (page, shot, mode);
        // Stops here when the script gave no result; the lookups below would otherwise report
        // misleading zeros.
        ASSERT_TRUE (result.isObject()) << mode;
        const auto errors = result["errors"];
        EXPECT_EQ (errors.size(), 0) << mode << ": " << juce::JSON::toString (errors);
        EXPECT_TRUE ((bool) result["text"]) << mode;
        // Opening the folder shows Pack and Other, 2 rows. Opening Pack adds Deep, 3 rows. Closing
        // the folder must hide all three and reset the nested arrow as well.
        EXPECT_EQ ((int) result["afterOpen"], 2) << mode << ": the folder's direct children";
        EXPECT_EQ ((int) result["afterNested"], 3) << mode;
        EXPECT_EQ ((int) result["afterClose"], 0) << mode << ": closing hides grandchildren too";
        EXPECT_EQ ((int) result["arrowsOpenAfterClose"], 0) << mode;
        if (juce::String (mode) == "online")
        {
            // Online the chart library loads and the canvas must hold drawn pixels; offline the
            // same count must be 0 while the checks above still hold.
            EXPECT_GT ((int) result["chartPixels"], 0) << "the genre chart drew";
            const auto image = juce::ImageFileFormat::loadFrom (shot);
            ASSERT_TRUE (image.isValid());
            std::set<juce::uint32> colours;
            // Each seventh pixel in both directions is enough to tell a drawn page from a blank
            // one, which would give only a few distinct colours.
            for (int y = 0; y < image.getHeight(); y += 7)
                for (int x = 0; x < image.getWidth(); x += 7)
                    colours.insert (image.getPixelAt (x, y).getARGB());
            EXPECT_GT (colours.size(), 10u) << "the screenshot is not blank";
        }
        else
            EXPECT_EQ ((int) result["chartPixels"], 0) << "no chart library, no chart";
    }
}
