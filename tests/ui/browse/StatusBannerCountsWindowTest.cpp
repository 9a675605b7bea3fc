// The status banner over the file list of a real window counts files and results of
// one in the singular.
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/StatusBanner.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// Adds nothing to the base fixture; it gives the test a suite name of its own.
class StatusBannerCountsWindow : public EditorWindowTest
{
};
} // namespace

// The library is filled before the window opens: two files in one folder and one in a second
// folder, "single". That allows a total of one to be reached both by folder and by search. "mid"
// matches all three through their extension and serves as the plural case.
TEST_F (StatusBannerCountsWindow, OneFileAndOneResultReadInTheSingular)
{
    addMidiFolder ({ "kick.mid", "snare.mid" });
    QuilloDatabase db;
    ASSERT_TRUE (db.open (processor->getDatabaseFile()));
    const auto single = processor->getDatabaseFile().getParentDirectory().getChildFile ("single");
    ASSERT_TRUE (single.createDirectory());
    const auto singleId = addFolder (db, single.getFullPathName());
    addMidiFiles (db, single, singleId, { "bass.mid" });
    auto& e = openWindow();
    ASSERT_TRUE (settleList());
    auto& banner = e.getBrowse().getStatusBanner();
    EXPECT_EQ (banner.neutralText (false), "3 files in \"All Files\"");

    // Applies a search and folder choice, reloads, and waits for the banner. The total alone is
    // not proof of a finished reload, since the first two cases both expect 1, so counting and the
    // engine must have stopped too.
    const auto shows = [&] (const juce::String& search, const std::vector<juce::int64>& folders, std::int64_t total) {
        e.getBrowse().getSource().setSearch (search);
        {
            // Starts from the live selection so that only the folder ids change.
            auto selection = e.getBrowse().getLiveState().folderSelection;
            selection.folderIds = folders;
            e.getBrowse().getSource().setFolderSelection (selection);
        }
        e.getBrowse().refreshFiles();
        return pumpMessagesUntil ([&] { return banner.total == total && ! banner.counting && ! e.getBrowse().getLiveEngine()->isRunning(); }, 10000ms);
    };
    struct Case { const char* search; std::vector<juce::int64> folders; std::int64_t total; const char* text; };
    const Case cases[] = {
        { "", { singleId }, 1, "1 file in \"single\"" },
        { "kick", {}, 1, "1 result for \"kick\"" },
        { "mid", {}, 3, "3 results for \"mid\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ASSERT_TRUE (shows (c.search, c.folders, c.total)) << banner.total;
        // Compares the beginning only, because a search sentence goes on to name its source.
        EXPECT_TRUE (banner.neutralText (false).startsWith (c.text)) << banner.neutralText (false);
    }
}
