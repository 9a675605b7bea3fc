// A writer killed with SIGKILL while its staged file is complete, just before the
// file is moved into place, then a real scan of the folder: the leftover adds no
// row, and the next write in that folder removes it.
#include "app/paths/TemporaryFiles.h"
#include "core/midi/MidiFileTempoWriter.h"
#include "library/db/LogCopy.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/LibraryScanCore.h"
#include "library/scan/LibraryScanner.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/tools/ExportFolderScan.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include <gtest/gtest.h>

#include <csignal>

using quillo::test::ChildTestProcess;

namespace
{
// Drives real writers to a sudden death in a child process and then checks, from the parent, what
// is left on disk and in the library. The parent prepares folders and a library, starts a child
// test by name, and passes it a role and its paths in environment variables. The two file writers
// kill themselves through the place hook, while the log copy announces itself and is killed by the
// parent. Order matters in the parent: the folder is scanned while the leftover still lies there,
// because the next write clears it away.
constexpr auto childDeadline = std::chrono::seconds (60);

// SIGKILL cannot be caught, so no destructor or cleanup code of the writer runs and the staged
// file stays behind as after a real crash.
void dieBeforePlacing (const juce::File&)
{
    std::raise (SIGKILL);
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    // Hidden files are listed too, so a leftover whose name starts with a dot would still be seen.
    // Subfolders are not entered.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (file.getFileName());
    // The order in which a folder lists its files is not fixed; sorting lets two listings be
    // compared with ==.
    names.sort (true);
    return names;
}

// The names that were not there before.
juce::StringArray addedNames (const juce::File& folder, const juce::StringArray& before)
{
    juce::StringArray added;
    for (const auto& name : namesIn (folder))
        if (! before.contains (name))
            added.add (name);
    return added;
}

// Reads through a connection of its own, so it sees committed rows and nothing pending elsewhere.
// It counts the whole library, which works because each test here starts with a fresh one.
std::int64_t rowCount (const juce::File& library)
{
    return quillo::test::RawSqlite (library).queryInt ("SELECT COUNT(*) FROM midi_files");
}

// Runs the child role, which kills itself at the step, and waits for its end.
void killChildAt (const std::string& role, const std::vector<std::string>& environment)
{
    ChildTestProcess child;
    // A failed ASSERT leaves this helper but not the calling test, which then goes on to its own
    // check for a leftover.
    ASSERT_TRUE (child.start ("KilledWriterChild.Run", role, environment));
    // A death by signal is expected as 128 plus its number, here 128 + 9 = 137. A child that gets
    // past the hook fails its test and ends with another code.
    EXPECT_EQ (child.waitForExit (childDeadline), std::optional<int> (128 + SIGKILL)) << role;
}
} // namespace

// Child side: the writer of the role runs until its staged file is about to be placed.
TEST (KilledWriterChild, Run)
{
    // An ordinary run of all tests meets this one as well; without the skip it would have no role
    // and end in the FAIL below.
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the child of a test";
    ChildTestProcess::adoptParentHome();
    const juce::File target (ChildTestProcess::variable ("QUILLO_TEST_TARGET"));
    // Must be set before the writer starts, since the writer itself gives no other point at which
    // to stop it.
    quillo::TemporaryFiles::Staged::setPlaceHook (dieBeforePlacing);

    if (ChildTestProcess::role() == "tempo")
    {
        juce::String error;
        MidiFileTempoWriter::writeTempo (target, 90.0, error);
    }
    else if (ChildTestProcess::role() == "export")
    {
        const juce::File source (ChildTestProcess::variable ("QUILLO_TEST_SOURCE"));
        quillo::mcp::publishAtomic (source, target.getParentDirectory(), target.getFileName(), quillo::mcp::hashFileHex (source),
                                    quillo::mcp::CollisionPolicy::AltName);
    }
    // Reached when the hook never fired, or when the role matches neither branch.
    quillo::TemporaryFiles::Staged::setPlaceHook (nullptr);
    FAIL() << "the writer of " << ChildTestProcess::role() << " never reached its place step";
}

TEST (KilledWriterScan, AKilledTempoEditAddsNoRowAndTheNextEditRemovesItsLeftover)
{
    const auto library = quillo::test::freshLibraryFile ("killed-tempo");
    const auto folder = quillo::test::freshScanFolder ("Tempo");
    for (const auto* name : { "a.mid", "b.mid", "c.mid" })
        quillo::test::writeScanMidi (folder.getChildFile (name));
    QuilloDatabase db;
    ASSERT_TRUE (db.open (library)) << db.getOpenError();
    const auto folderId = WatchedFolderRows::upsertWatchedFolder (db, folder.getFullPathName(), "Tempo", false);
    // Not forced, so the second call compares the files with the rows of the first and a new row
    // could come only from the leftover.
    const auto scan = [&] {
        return LibraryScan::scanFolderSync (db, folder, folderId, false, {}, LibraryScan::buildDrumPathPrefixes (db), {}, nullptr);
    };
    ASSERT_EQ (scan().added, 3);

    const auto before = namesIn (folder);
    const auto bytesBefore = quillo::test::readBytes (folder.getChildFile ("a.mid"));
    killChildAt ("tempo", { "QUILLO_TEST_TARGET=" + folder.getChildFile ("a.mid").getFullPathName().toStdString() });
    const auto leftovers = addedNames (folder, before);
    ASSERT_EQ (leftovers.size(), 1) << "the writer died with its temporary file written";
    EXPECT_TRUE (quillo::TemporaryFiles::isTemporaryName (leftovers[0])) << leftovers[0];
    // The edit was still in the staged file, so the original must be byte for byte what it was.
    EXPECT_EQ (quillo::test::readBytes (folder.getChildFile ("a.mid")), bytesBefore);

    const auto after = scan();
    EXPECT_EQ (after.added, 0);
    EXPECT_EQ (after.removed, 0);
    EXPECT_EQ (rowCount (library), 3) << "no row for the leftover";

    juce::String error;
    // Edits b.mid rather than a.mid: the cleanup has to cover the folder, not just leftovers of
    // the same target.
    EXPECT_TRUE (MidiFileTempoWriter::writeTempo (folder.getChildFile ("b.mid"), 90.0, error)) << error;
    EXPECT_EQ (namesIn (folder), before) << "the next write in the folder removes the dead writer's file";
}

TEST (KilledWriterScan, AKilledExportAddsNoRowAndTheNextPublishRemovesItsStage)
{
    const auto library = quillo::test::freshLibraryFile ("killed-export");
    // scanExportFolder is given just a folder path; the library it should use is named here and
    // must stay set until the last scan.
    const quillo::test::ScopedEnv database ("QUILLO_MCP_DB", library.getFullPathName().toStdString());
    const auto watched = quillo::test::freshScanFolder ("Exports");
    const auto outDir = watched.getChildFile ("out");
    ASSERT_TRUE (outDir.createDirectory());
    // Kept outside the watched folder, so the source files cannot add to the row counts.
    const auto sources = quillo::test::freshScanFolder ("ExportSources");
    const auto first = quillo::test::writeScanMidi (sources.getChildFile ("First.mid"));
    const auto second = quillo::test::writeScanMidi (sources.getChildFile ("Second.mid"), 5);
    {
        // The database object lives only in this block, so the test holds none of its own while
        // the child and the export scans run.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (library)) << db.getOpenError();
        ASSERT_GT (WatchedFolderRows::upsertWatchedFolder (db, watched.getFullPathName(), "Exports", false), 0);
    }

    killChildAt ("export", { "QUILLO_TEST_TARGET=" + outDir.getChildFile ("First.mid").getFullPathName().toStdString(),
                             "QUILLO_TEST_SOURCE=" + first.getFullPathName().toStdString() });
    // The folder was created empty, so every name in it now comes from the dead publisher.
    const auto leftovers = namesIn (outDir);
    ASSERT_EQ (leftovers.size(), 1) << "the publisher died with its stage written";
    EXPECT_TRUE (quillo::TemporaryFiles::isTemporaryName (leftovers[0])) << leftovers[0];

    const auto scanned = quillo::mcp::scanExportFolder (outDir.getFullPathName());
    EXPECT_EQ (scanned["status"].toString(), "noop") << juce::JSON::toString (scanned);
    EXPECT_EQ (rowCount (library), 0) << "no row for the stage";

    const auto published = quillo::mcp::publishAtomic (second, outDir, "Second.mid", quillo::mcp::hashFileHex (second),
                                                       quillo::mcp::CollisionPolicy::AltName);
    EXPECT_EQ (published.status, quillo::mcp::PublishResult::Created) << published.error;
    EXPECT_EQ (namesIn (outDir), juce::StringArray ("Second.mid")) << "the next publish removes the dead publisher's stage";
    // The same scan that had nothing to do before now finds one file, so the earlier "noop" was
    // not a scan blind to this folder.
    EXPECT_EQ ((int) quillo::mcp::scanExportFolder (outDir.getFullPathName())["counts"]["added"], 1);
    EXPECT_EQ (rowCount (library), 1);
}

// Child side: a scan through the scanner worker, which says when it starts copying the
// log after the scan was reported; the parent kills it then.
TEST (KilledLogCopyChild, Run)
{
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the child of a test";
    ChildTestProcess::adoptParentHome();
    LibraryScanner scanner (juce::File (ChildTestProcess::variable ("QUILLO_TEST_LIBRARY")));
    scanner.setFreeSpaceQuery ([] (const juce::File&) { return (std::int64_t) 0; });
    LibraryScanner::ScanWork work;
    work.copyLog = [] (LibraryScanner&, QuilloDatabase& db)
    {
        // Sent before the copy begins, so the parent's kill can land at its start, in its middle
        // or just after it.
        ChildTestProcess::reply ("copying");
        LogCopy().run (db);
        ChildTestProcess::reply ("copied");
    };
    scanner.setScanWork (work);
    scanner.requestScanFolder (juce::File (ChildTestProcess::variable ("QUILLO_TEST_TARGET")),
                               std::stoll (ChildTestProcess::variable ("QUILLO_TEST_FOLDER_ID")), false,
                               LibraryScan::ScanOrigin::Foreground);
    // Holds this thread, and with it the scanner object, while the worker scans and copies.
    ChildTestProcess::readCommand(); // killed meanwhile
    FAIL() << "the parent did not kill the scanner";
}

TEST (KilledWriterScan, AScannerKilledWhileCopyingTheLogLeavesALibraryWithEveryRow)
{
    const auto library = quillo::test::freshLibraryFile ("killed-log-copy");
    const auto folder = quillo::test::freshScanFolder ("Copied");
    // More rows make a longer log, which widens the time in which the kill can interrupt the copy.
    constexpr int files = 1500;
    for (int i = 0; i < files; ++i)
        quillo::test::writeScanMidi (folder.getChildFile ("f" + juce::String (i) + ".mid"), 3 + i % 5);
    std::int64_t folderId = 0;
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (library)) << db.getOpenError();
        folderId = WatchedFolderRows::upsertWatchedFolder (db, folder.getFullPathName(), "Copied", false);
        ASSERT_GT (folderId, 0);
    }

    ChildTestProcess child;
    ASSERT_TRUE (child.start ("KilledLogCopyChild.Run", "scan",
                              { "QUILLO_TEST_LIBRARY=" + library.getFullPathName().toStdString(),
                                "QUILLO_TEST_TARGET=" + folder.getFullPathName().toStdString(),
                                "QUILLO_TEST_FOLDER_ID=" + std::to_string (folderId) }));
    // Waiting for this reply ensures that the scan is over before the kill; killed earlier, the
    // library could rightly lack rows.
    ASSERT_EQ (child.nextReply (childDeadline), std::optional<std::string> ("copying"));
    child.kill();

    // This is the first opening after the kill, so SQLite has to recover from whatever part of the
    // log was already copied.
    EXPECT_EQ (rowCount (library), files) << "the committed scan is replayed from the log";
    EXPECT_EQ (quillo::test::RawSqlite (library).queryText ("PRAGMA integrity_check"), "ok");
    QuilloDatabase reopened;
    ASSERT_TRUE (reopened.open (library)) << reopened.getOpenError();
    // The integrity check does not say whether every file has its full-text entry, so these are
    // counted separately.
    LibraryStatement fullText (reopened.connection(), "SELECT COUNT(*) FROM midi_files_fts");
    ASSERT_TRUE (fullText.stepRow());
    EXPECT_EQ (fullText.columnInt (0), files);
}
