/*
 * Builds diagnostic archives from a made-up home folder and reads the zip back to see what went
 * in. The fixture points each source at a folder under one temporary root, so the real logs and
 * downloads of the machine stay out of it. The same fixed time dates the files and is passed to
 * build, which keeps the age limits exact. Further tests cover a missing target folder, a staging
 * name already taken, the line ends of the summary, and a full disk, which needs a child process
 * with its own mounts.
 */
#include "ui/settings/DiagnosticReport.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace DiagnosticReport = quillo::ui::DiagnosticReport;

namespace
{
// Sets up a valid starting point: three small files of our own and empty download and staging
// folders. Each test then adds or removes what it is about.
class DiagnosticReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile just picks an unused name, so the folder itself still has to be made.
        root = juce::File::createTempFile ("diagnostic");
        ASSERT_TRUE (root.createDirectory());
        sources.home = root.getChildFile ("home");
        sources.logFile = root.getChildFile ("logs/plugin.log");
        sources.settingsFile = root.getChildFile ("data/settings.json");
        sources.downloads = root.getChildFile ("Downloads");
        sources.tempFolder = root.getChildFile ("tmp");
        // These two are made by hand because write creates parent folders just for the files it is
        // given.
        sources.tempFolder.createDirectory();
        sources.downloads.createDirectory();
        write (sources.logFile, 10);
        write (sources.logFile.getSiblingFile ("activity.log"), 10);
        write (sources.settingsFile, 10);
    }

    void TearDown() override { root.deleteRecursively(); }

    // A file of the given size, last modified the given hours before `now`.
    void write (const juce::File& file, size_t bytes, double hoursAgo = 1.0)
    {
        file.getParentDirectory().createDirectory();
        // The block is zero filled, so size and age are what tell these files apart. A failed
        // assertion here leaves the helper but not the calling test.
        ASSERT_TRUE (file.replaceWithData (juce::MemoryBlock (bytes, true).getData(), bytes));
        // Counted back from the fixed member and not from the running clock, so a slow test cannot
        // push a file over the age limit.
        file.setLastModificationTime (now - juce::RelativeTime::hours (hoursAgo));
    }

    juce::File home (const char* path) const { return sources.home.getChildFile (path); }

    juce::File root;
    DiagnosticReport::Sources sources;
    juce::Time now = juce::Time::getCurrentTime();
};

TEST_F (DiagnosticReportTest, RecentSmallFilesAreCollectedFlatAndNothingIsReplaced)
{
    // 49 hours is too old for a host log, while the default age of one hour is recent enough.
    write (home ("Library/Logs/Bitwig/old.log"), 100, 49.0);
    // 2,097,152 bytes is exactly 2 MiB and stays out. The next file is one byte smaller and goes
    // in, so the limit itself is excluded.
    write (home ("Library/Logs/Bitwig/big.log"), 2'097'152);
    write (home ("Library/Logs/Bitwig/edge.log"), 2'097'151);
    // Subfolders are not searched here, unlike the Support/Logs folder further down, whose file in
    // "deep" is collected.
    write (home ("Library/Logs/Bitwig/sub/nested.log"), 100);
    // Two versions have a log of the same name. The archive is flat, so the second one needs a
    // number: "Log.txt" and "Log 2.txt" behind the same prefix.
    write (home ("Library/Preferences/Ableton/Live 11/Log.txt"), 100);
    write (home ("Library/Preferences/Ableton/Live 12/Log.txt"), 200);
    // Of these two folders, the file under x86 is left out and the one under x64 is taken.
    write (home ("Library/Application Support/PreSonus/Studio One/x86/a.log"), 100);
    write (home ("Library/Application Support/PreSonus/Studio One/x64/b.log"), 100);
    // A crash report goes in when its name mentions the plugin. This one names just the host and
    // stays out.
    write (home ("Library/Logs/DiagnosticReports/Host_2026.crash"), 100);
    write (home ("Library/Logs/DiagnosticReports/Host-Quillo_2026.crash"), 100);
    write (home ("Documents/Image-Line/FL Studio/Support/Logs/deep/fl.txt"), 100);
    // From this folder the .log at the top is taken, but neither the nested one nor the .txt.
    write (home ("Library/Logs/CoreAudio/coreaudio.log"), 100);
    write (home ("Library/Logs/CoreAudio/sub/nested.log"), 100);
    write (home ("Library/Logs/CoreAudio/notes.txt"), 100);
    write (home ("Library/Logs/Steinberg/steinberg.log"), 100);
    write (home ("Library/Logs/Steinberg/stale.log"), 100, 49.0);
    write (sources.logFile.getSiblingFile ("corrupted.log"), 3'000'000, 100.0); // own files whatever their size and age

    const auto archive = DiagnosticReport::build (sources, "summary\r\n", now);
    ASSERT_TRUE (archive.existsAsFile());
    EXPECT_EQ (archive.getParentDirectory(), sources.downloads);
    EXPECT_TRUE (archive.getFileName().startsWith ("Quillo_Diagnostic_"));

    juce::ZipFile zip (archive);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        names.add (zip.getEntry (i)->filename);
        EXPECT_GT (zip.getEntry (i)->uncompressedSize, 0) << names[i];
    }
    // A case-sensitive sort puts capitals before small letters, and a space before a dot. That is
    // why "Log 2.txt" precedes "Log.txt" and the unprefixed names come last.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","),
               "Ableton_Log 2.txt,Ableton_Log.txt,Bitwig_edge.log,Crash_Host-Quillo_2026.crash,Cubase_steinberg.log,FLStudio_fl.txt,"
               "Logic_coreaudio.log,Quillo_Diagnostic.txt,StudioOne_b.log,activity.log,corrupted.log,plugin.log,settings.json");
    EXPECT_TRUE (sources.tempFolder.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty())
        << "the staging folder is removed";
}

TEST_F (DiagnosticReportTest, WithoutDownloadsNothingIsWrittenAndStagingIsRemoved)
{
    sources.downloads.deleteRecursively();
    // An empty File is the sign of failure. The target folder must not be created on the way, and
    // the staging folder must go even though no archive came out.
    EXPECT_EQ (DiagnosticReport::build (sources, "x\r\n", now), juce::File());
    EXPECT_FALSE (sources.downloads.exists());
    EXPECT_TRUE (sources.tempFolder.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST_F (DiagnosticReportTest, AnExistingStagingFolderIsNeverUsed)
{
    // The staging name is derived from the time passed in, so the test can occupy it beforehand.
    // build then has to work elsewhere, without packing or deleting what it finds there.
    const auto taken = sources.tempFolder.getChildFile ("Quillo_Diag_" + juce::String (now.toMilliseconds()));
    ASSERT_TRUE (taken.createDirectory());
    write (taken.getChildFile ("planted.txt"), 5);

    const auto archive = DiagnosticReport::build (sources, "x\r\n", now);
    ASSERT_TRUE (archive.existsAsFile());
    juce::ZipFile zip (archive);
    EXPECT_EQ (zip.getIndexOfFileName ("planted.txt"), -1);
    EXPECT_TRUE (taken.getChildFile ("planted.txt").existsAsFile()) << "someone else's folder is left alone";
}

TEST (DiagnosticSummaryWindow, LinesEndInCarriageReturnAndLineFeed)
{
    // The summary lists the screens, so it needs a display.
    QUILLO_SKIP_WITHOUT_DISPLAY();
    const auto text = DiagnosticReport::summaryText();
    EXPECT_TRUE (text.startsWith ("Quillo Diagnostic Report\r\nGenerated: "));
    EXPECT_TRUE (text.endsWith ("\r\n"));
    // With the pairs taken out, a line feed still present would be one without its carriage
    // return: "a\r\nb\n" would leave "ab\n".
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (text.contains ("\r\nJUCE: "));
    EXPECT_TRUE (text.contains ("\r\nScreens (logical pixels):\r\n"));
}
// Child side, in a mount namespace of its own: the staging folder on a full volume.
TEST_F (DiagnosticReportTest, ChildStagesOntoAFullVolume)
{
    quillo::test::SmallVolume volume ("diagnostic-full", 256);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    // The larger log is written under the root, not on the small volume, so the source is complete
    // and just the staging copy can run out of room.
    write (sources.logFile, 64 * 1024);
    sources.tempFolder = volume.folder;
    // Filled after the staging folder has moved there and before build starts, so that copying
    // meets a full disk.
    volume.fill();

    const auto archive = DiagnosticReport::build (sources, "summary\r\n", now);
    // Having no archive is an accepted outcome. If there is one, no entry in it may be empty.
    if (archive.existsAsFile())
    {
        juce::ZipFile zip (archive);
        for (int i = 0; i < zip.getNumEntries(); ++i)
            EXPECT_GT (zip.getEntry (i)->uncompressedSize, 0) << "a cut copy went in: " << zip.getEntry (i)->filename;
    }
}

TEST (DiagnosticReportFullDisk, AStagingCopyCutByAFullDiskIsLeftOut)
{
    // The result has three states: no value when mounting is not possible here, which skips the
    // test, or a value telling whether the child passed.
    const auto passed = quillo::test::runWithOwnMounts ("DiagnosticReportTest.ChildStagesOntoAFullVolume");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}
} // namespace
