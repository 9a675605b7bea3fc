#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

// The reviewers' picture: the script fills a library, opens the Standalone on its own X
// server and writes a PNG of the window.
TEST (ScreenshotWindow, WritesAPictureOfTheWindow)
{
    if (! juce::File ("/usr/bin/xvfb-run").existsAsFile())
        GTEST_SKIP() << "needs xvfb-run";

    juce::TemporaryFile scratch (".png");
    const auto png = scratch.getFile();
    // The tool program sits at the top of the build folder, beside the capture tool.
    const auto buildFolder = juce::File (QUILLO_TEST_MCP_PATH).getParentDirectory();
    juce::ChildProcess script;
    ASSERT_TRUE (script.start (juce::StringArray { "bash", QUILLO_TEST_SOURCE_DIR "/scripts/screenshot.sh", buildFolder.getFullPathName(),
                                                   png.getFullPathName() }));
    const auto output = script.readAllProcessOutput();
    ASSERT_TRUE (script.waitForProcessToFinish (240000)) << output;
    ASSERT_EQ (script.getExitCode(), 0u) << output;
    // The library was filled through the window's add-folder path and scanned first.
    EXPECT_TRUE (output.contains ("Quillo Demo: 10 of 10 files in the library")) << output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid()) << output;
    EXPECT_GE (image.getWidth(), 1180);
    EXPECT_GE (image.getHeight(), 720);

    // Not blank: the window's dark surfaces, its outlines and its texts.
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());
    EXPECT_GE (colours.size(), 8u);
    EXPECT_TRUE (colours.count (0xff1a1a1a) > 0) << "the window background";
    EXPECT_TRUE (colours.count (0xff141414) > 0) << "the panels' surface";
}
