/*
 * Checks the text report of corrupted MIDI files that a scan saves: its exact bytes, its name and
 * the folder it lands in. Each test sets up Downloads and Desktop through UserFolders, fills a
 * ScanRejectContext or leaves it empty, and saves with one fixed time so that name and header can
 * be predicted. Downloads is preferred, Desktop is the fallback, and with neither the save returns
 * an empty File. The folders must exist before the save, and a log capture must be alive during it
 * to see its message.
 */
#include "library/scan/CorruptedFilesReport.h"

#include "library/scan/ScanRejectContext.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// juce::Time counts months from 0, so the 2 is March; the last argument makes it local time.
const juce::Time generated (2024, 2, 5, 14, 7, 9, 0, true); // 2024-03-05 14:07:09 local
const std::string head = "Quillo File Scan - Corrupted MIDI Files Report\r\n"
                         "Generated: 2024-03-05 14:07:09\r\n"
                         + std::string (61, '=') + "\r\n"
                         "\r\n";

juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// Only the folders a test creates exist while it runs.
struct UserFolders
{
    // A folder whose flag is false is not removed here, so a test relies on the one before it
    // having cleaned up in its destructor.
    UserFolders (bool downloads, bool desktop)
    {
        if (downloads)
            home().getChildFile ("Downloads").createDirectory();
        if (desktop)
            home().getChildFile ("Desktop").createDirectory();
    }
    ~UserFolders()
    {
        home().getChildFile ("Downloads").deleteRecursively();
        home().getChildFile ("Desktop").deleteRecursively();
    }
};
} // namespace

// The header makes four lines and the message the fifth, which ends without a line break. With
// both folders present, Downloads wins.
TEST (CorruptedFilesReport, NoEntriesGiveFiveLines)
{
    const UserFolders folders (true, true);
    const LibraryScan::ScanRejectContext context;
    const ScopedLogCapture log;

    const auto report = LibraryScan::saveCorruptedFilesReport (context, generated);
    EXPECT_EQ (report, home().getChildFile ("Downloads/20240305-1407_Quillo-FileScan_corrupt_MIDI-files.txt"));
    EXPECT_EQ (readBytes (report), head + "No corrupted files found.");
    EXPECT_TRUE (log.contains ("Corrupted files report saved to: " + report.getFullPathName()));
}

// Four header lines, the count, a blank line, two entries, a blank line and the summary make ten.
// Path and reason are split by "; ", and the space in the second path is neither quoted nor
// escaped.
TEST (CorruptedFilesReport, TwoEntriesGiveTenLines)
{
    const UserFolders folders (true, false);
    LibraryScan::ScanRejectContext context;
    context.recordCorrupted ("/m/a.mid", "Invalid MIDI file format");
    context.recordCorrupted ("/m/b c.mid", "Invalid event timestamp: -1");

    const auto report = LibraryScan::saveCorruptedFilesReport (context, generated);
    EXPECT_EQ (readBytes (report), head
                                       + "Found 2 corrupted file(s):\r\n"
                                         "\r\n"
                                         "/m/a.mid; Invalid MIDI file format\r\n"
                                         "/m/b c.mid; Invalid event timestamp: -1\r\n"
                                         "\r\n"
                                         "Summary: Found 2 corrupted files.");

    // A second report within the same minute replaces the first; no temporary file stays.
    const LibraryScan::ScanRejectContext empty;
    // 14:07:09 plus 30 seconds is 14:07:39. The name carries only hours and minutes, so both
    // reports are called 20240305-1407.
    EXPECT_EQ (LibraryScan::saveCorruptedFilesReport (empty, generated + juce::RelativeTime::seconds (30)), report);
    EXPECT_TRUE (juce::String (readBytes (report)).endsWith ("No corrupted files found."));
    // The pattern matches any file, so a leftover temporary one would make the count 2.
    EXPECT_EQ (report.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST (CorruptedFilesReport, WithoutDownloadsTheDesktopHoldsIt)
{
    const UserFolders folders (false, true);
    const auto report = LibraryScan::saveCorruptedFilesReport (LibraryScan::ScanRejectContext(), generated);
    EXPECT_EQ (report.getParentDirectory(), home().getChildFile ("Desktop"));
    EXPECT_TRUE (report.existsAsFile());
}

// The save must not create a folder of its own: it logs the failure and Desktop is still absent
// afterwards.
TEST (CorruptedFilesReport, NoFolderAtAllIsAFailure)
{
    const UserFolders folders (false, false);
    const ScopedLogCapture log;
    EXPECT_EQ (LibraryScan::saveCorruptedFilesReport (LibraryScan::ScanRejectContext(), generated), juce::File());
    EXPECT_TRUE (log.contains ("Failed to save corrupted files report"));
    EXPECT_FALSE (home().getChildFile ("Desktop").exists());
}
