#include "library/scan/LibraryScanCore.h"

#include "app/platform/FileTimes.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/FolderWalk.h"
#include "library/scan/ReaderPool.h"

#include "app/platform/FileSystem.h"
#include "library/db/WatchedFolderRows.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class SyncScanLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("syncscan");
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        root = freshScanFolder ("Watched");
        folderId = addFolder (db, root.getFullPathName());
    }

    LibraryScan::SyncScanResult scan (bool force = false, const std::function<bool()>& cancel = {},
                                      const GenreManager::MatchSnapshot& genres = {})
    {
        return LibraryScan::scanFolderSync (db, root, folderId, force, cancel, LibraryScan::buildDrumPathPrefixes (db),
                                            genres, &rejects);
    }

    std::int64_t number (const juce::String& sql) { return RawSqlite (libraryFile).queryInt (sql); }
    juce::String text (const juce::String& sql) { return RawSqlite (libraryFile).queryText (sql); }

    juce::File libraryFile, root;
    QuilloDatabase db;
    std::int64_t folderId = 0;
    LibraryScan::ScanRejectContext rejects;
};

GenreManager::MatchSnapshot rockGenre()
{
    GenreDefinition rock;
    rock.name = "Rock";
    rock.keywords = { "rock" };
    return GenreManager::buildMatchSnapshot ({ rock });
}
} // namespace

TEST_F (SyncScanLibrary, StoredWholeSecondsWithTheSameSizeAreUnchangedAndOneMoreByteIsChanged)
{
    const auto file = writeScanMidi (root.getChildFile ("a.mid"));
    const auto first = scan();
    EXPECT_EQ (first.added, 1);
    EXPECT_EQ (first.scanned, 1);
    ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET last_modified = last_modified / 1000"));

    auto plan = LibraryScan::computeScanPlan (db, root, folderId, false, {});
    EXPECT_EQ (plan.unchangedCount, 1);
    EXPECT_TRUE (plan.toUpdate.empty());
    EXPECT_EQ (plan.existingCount, 1);
    EXPECT_EQ (plan.dbLoadMs, 0.0);

    const auto time = file.getLastModificationTime();
    ASSERT_TRUE (file.appendData ("\0", 1));
    ASSERT_TRUE (file.setLastModificationTime (time));
    plan = LibraryScan::computeScanPlan (db, root, folderId, false, {});
    EXPECT_EQ (plan.unchangedCount, 0);
    ASSERT_EQ (plan.toUpdate.size(), 1u);
    EXPECT_EQ (plan.toUpdate[0], file);
}

TEST_F (SyncScanLibrary, AForcedRescanTakesEveryKnownFileAsChanged)
{
    writeScanMidi (root.getChildFile ("a.mid"));
    writeScanMidi (root.getChildFile ("sub/b.mid"));
    scan();
    const auto plan = LibraryScan::computeScanPlan (db, root, folderId, true, {});
    EXPECT_EQ (plan.toUpdate.size(), 2u);
    EXPECT_EQ (plan.unchangedCount, 0);
    const auto again = scan (true);
    EXPECT_EQ (again.updated, 2);
    EXPECT_EQ (again.added, 0);
}

TEST_F (SyncScanLibrary, AStoredFileUnderAnExcludedSubfolderIsNeitherComparedNorRemoved)
{
    const auto kept = writeScanMidi (root.getChildFile ("skip/kept.mid"));
    const auto gone = writeScanMidi (root.getChildFile ("gone.mid"));
    scan();
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, folderId, root.getChildFile ("skip").getFullPathName()));
    ASSERT_TRUE (kept.deleteFile());
    ASSERT_TRUE (gone.deleteFile());

    const auto plan = LibraryScan::computeScanPlan (db, root, folderId, false, {});
    EXPECT_EQ (plan.existingPaths, juce::StringArray (gone.getFullPathName()));
    EXPECT_EQ (plan.toDelete, juce::StringArray (gone.getFullPathName()));
    const auto result = scan();
    EXPECT_EQ (result.removed, 1);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files WHERE file_path = '" + kept.getFullPathName() + "'"), 1);
}

TEST_F (SyncScanLibrary, APlanOverThousandsOfRowsTellsEveryStoredPathApart)
{
    // Per file: a row with its time and size (unchanged), a row with another size
    // (changed), or no row (new); beyond them, rows whose files are gone. More files than
    // the plan reads the statuses of at once.
    const int files = 9000, goneRows = 1600;
    std::int64_t stored = 0;
    juce::StringArray gone;
    LibraryStatement insert (db.connection(), "INSERT INTO midi_files (file_name, file_path, watched_folder_id,"
                                                       " relative_path, date_added, last_modified, file_size)"
                                                       " VALUES ('f', ?1, ?2, 'f', 1, ?3, ?4)");
    ASSERT_TRUE (insert);
    ASSERT_TRUE (LibraryStatement (db.connection(), "BEGIN").stepDone());
    const auto addRow = [&] (const juce::String& path, std::int64_t time, std::int64_t size)
    {
        insert.resetAndClear();
        insert.bind (1, path);
        insert.bind (2, folderId);
        insert.bind (3, time);
        insert.bind (4, size);
        ++stored;
        return insert.stepDone();
    };
    for (int i = 0; i < files; ++i)
    {
        const auto folder = root.getChildFile (juce::String::fromUTF8 ("Dossier \xC3\xA9t\xC3\xA9 ") + juce::String (i / 100));
        const auto file = folder.getChildFile (juce::String (i) + ".mid");
        ASSERT_TRUE (file.create().wasOk() && file.replaceWithText ("MThd" + juce::String (i)));
        const auto time = quillo::platform::fileStatus (file).modificationTimeMs;
        if (i % 4 < 3)
        {
            ASSERT_TRUE (addRow (file.getFullPathName(), time, file.getSize() + (i % 4 == 2 ? 1 : 0)));
        }
    }
    for (int i = 0; i < goneRows; ++i)
    {
        gone.add (root.getChildFile ("gone").getChildFile (juce::String (i) + ".mid").getFullPathName());
        ASSERT_TRUE (addRow (gone[i], 1, 1));
    }
    ASSERT_TRUE (LibraryStatement (db.connection(), "COMMIT").stepDone());
    // A stored path that is not valid UTF-8 reads as its text does, its bad byte replaced.
    const auto badPath = root.getFullPathName() + juce::String::fromUTF8 ("/caf\xEF\xBF\xBD.mid");
    const auto rootBytes = root.getFullPathName().toRawUTF8();
    ASSERT_TRUE (RawSqlite (libraryFile).exec ("INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path,"
                                               " date_added) VALUES ('b', CAST(X'"
                                               + juce::String::toHexString (rootBytes, (int) std::strlen (rootBytes), 0)
                                               + "2F636166E92E6D6964' AS TEXT), " + juce::String (folderId) + ", 'b', 1)"));
    ++stored;
    gone.add (badPath);
    gone.sort (false);

    using LibraryScan::PlanThreads;
    struct Case
    {
        const char* name;
        bool wholeFolder;
        PlanThreads threads;
    };
    for (const auto& c : { Case { "whole folder", true, PlanThreads::callingThread },
                           Case { "sub-folder range", false, PlanThreads::callingThread },
                           Case { "whole folder, statuses on reading threads", true, PlanThreads::statusReaders },
                           Case { "sub-folder range, statuses on reading threads", false, PlanThreads::statusReaders } })
    {
        SCOPED_TRACE (c.name);
        const auto outside = LibraryScan::OutsideLinks::follow;
        const auto plan = c.wholeFolder ? LibraryScan::computeScanPlan (db, root, folderId, false, {}, outside, c.threads)
                                        : LibraryScan::computeSubtreeScanPlan (db, root, folderId, false, {}, outside, c.threads);
        EXPECT_EQ (plan.unchangedCount, files / 2);
        EXPECT_EQ (plan.toUpdate.size(), (std::size_t) files / 4);
        EXPECT_EQ (plan.toAdd.size(), (std::size_t) files / 4);
        EXPECT_EQ (plan.toDelete, gone);
        EXPECT_EQ (plan.existingCount, (int) stored);
        EXPECT_EQ (plan.existingPaths.size(), (std::size_t) stored);
        // Each list in the order the walk meets its files.
        bool cancelled = false;
        std::vector<juce::File> changed, added;
        for (const auto& file : collectMidiFiles (root, {}, cancelled, {}))
        {
            const int kind = file.getFileNameWithoutExtension().getIntValue() % 4;
            if (kind == 2)
                changed.push_back (file);
            else if (kind == 3)
                added.push_back (file);
        }
        EXPECT_EQ (std::vector<juce::File> (plan.toUpdate.begin(), plan.toUpdate.end()), changed);
        EXPECT_EQ (std::vector<juce::File> (plan.toAdd.begin(), plan.toAdd.end()), added);
    }
}

TEST_F (SyncScanLibrary, AnAddOnlySubfolderScanAddsAndChangesButRemovesNothing)
{
    const auto sub = root.getChildFile ("sub");
    const auto deleted = writeScanMidi (sub.getChildFile ("old.mid"));
    const auto changed = writeScanMidi (sub.getChildFile ("changed.mid"));
    scan();
    ASSERT_TRUE (deleted.deleteFile());
    writeScanMidi (changed, 6);
    writeScanMidi (sub.getChildFile ("new.mid"));
    writeScanMidi (root.getChildFile ("outside.mid"));

    const auto result = LibraryScan::scanSubtreeAddOnlySync (db, sub, root, folderId, {}, {}, nullptr);
    EXPECT_EQ (result.removed, 0);
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.updated, 1);
    EXPECT_FALSE (result.folderOffline);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 3); // old kept, new added, outside not scanned
    EXPECT_EQ (text ("SELECT relative_path FROM midi_files WHERE file_name = 'new.mid'"), "sub/new.mid");

    const auto missing = LibraryScan::scanSubtreeAddOnlySync (db, root.getChildFile ("nope"), root, folderId, {}, {}, nullptr);
    EXPECT_TRUE (missing.folderOffline);
    EXPECT_EQ (number ("SELECT is_online FROM watched_folders WHERE id = " + juce::String (folderId)), 1);
}

TEST_F (SyncScanLibrary, AnAddOnlyRescanKeepsTheGenreAFullScanGaveAndClassifiesDrumFolderFiles)
{
    const auto sub = root.getChildFile ("sub");
    const auto file = writeScanMidi (sub.getChildFile ("rock groove.mid"));
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, folderId, true));
    scan (false, {}, rockGenre());
    const auto genreOf = [this] { return text ("SELECT genre || '|' || genre_source FROM midi_files"); };
    ASSERT_EQ (genreOf(), "Rock|auto");

    writeScanMidi (file, 6);
    const auto result = LibraryScan::scanSubtreeAddOnlySync (db, sub, root, folderId, LibraryScan::buildDrumPathPrefixes (db),
                                                             rockGenre(), nullptr);
    EXPECT_EQ (result.updated, 1);
    EXPECT_EQ (genreOf(), "Rock|auto");
    EXPECT_TRUE (text ("SELECT midi_classification FROM midi_files").contains ("drums"));
}

TEST_F (SyncScanLibrary, AMissingFolderGoesOfflineWithOneLogLineAndZeroCounts)
{
    writeScanMidi (root.getChildFile ("a.mid"));
    scan();
    ASSERT_TRUE (root.deleteRecursively());
    ScopedLogCapture log;
    const auto result = scan();
    EXPECT_TRUE (result.folderOffline);
    EXPECT_EQ (result.scanned + result.added + result.updated + result.removed + result.skipped + result.corrupted, 0);
    EXPECT_EQ (log.countContaining ("scan: folder offline, skipped: " + root.getFullPathName()), 1);
    EXPECT_EQ (number ("SELECT is_online FROM watched_folders WHERE id = " + juce::String (folderId)), 0);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1);
}

TEST_F (SyncScanLibrary, ACancelWhileBuildingRecordsSkipsTheRestAndWritesNothing)
{
    for (auto* name : { "a.mid", "b.mid", "c.mid" })
        writeScanMidi (root.getChildFile (name));
    // The plan asks a fixed number of times; the next question is the first record's.
    int planQuestions = 0;
    LibraryScan::computeScanPlan (db, root, folderId, false, [&] { return ++planQuestions < 0; });
    int asked = 0;
    const auto result = scan (false, [&] { return ++asked > planQuestions; });
    EXPECT_EQ (result.skipped, 3);
    EXPECT_EQ (result.scanned, 0);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 0);
}

TEST_F (SyncScanLibrary, CorruptedFilesAreSkippedCountedAndKeptInTheRejectContext)
{
    writeScanMidi (root.getChildFile ("good.mid"));
    const auto bad = root.getChildFile ("bad.mid");
    ASSERT_TRUE (bad.replaceWithText ("not a midi file at all"));
    const auto result = scan();
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.skipped, 1);
    EXPECT_EQ (result.corrupted, 1);
    const auto corrupted = rejects.getCorruptedFiles();
    ASSERT_EQ (corrupted.size(), 1u);
    EXPECT_EQ (corrupted[0].path, bad.getFullPathName());
}

// A caller of the tool program may name any folder: its scan follows no link out of it,
// and what a Doruvu's scan took in through such a link stays as it is.
TEST_F (SyncScanLibrary, ALinkOutOfTheFolderIsListedNotFollowedAndTheRowsBelowItStay)
{
    const auto outside = freshScanFolder ("Elsewhere");
    const auto known = writeScanMidi (outside.getChildFile ("known.mid"));
    writeScanMidi (outside.getChildFile ("new.mid"));
    writeScanMidi (root.getChildFile ("own.mid"));
    const auto link = root.getChildFile ("Linked");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    const auto knownThroughLink = link.getChildFile (known.getFileName()).getFullPathName();
    addFile (db, folderId, knownThroughLink);

    const auto result = scan();
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.removed, 0);
    ASSERT_EQ (result.refusedLinks.size(), 1u);
    EXPECT_EQ (result.refusedLinks[0].path, link.getFullPathName());
    EXPECT_EQ (juce::File (result.refusedLinks[0].target), outside);
    EXPECT_EQ (text ("SELECT group_concat(file_path, '|') FROM (SELECT file_path FROM midi_files ORDER BY file_path)"),
               knownThroughLink + "|" + root.getChildFile ("own.mid").getFullPathName());

    // The add-only scan of a sub-folder refuses it the same way.
    const auto sub = root.getChildFile ("Sub");
    ASSERT_TRUE (sub.createDirectory());
    ASSERT_TRUE (outside.createSymbolicLink (sub.getChildFile ("Again"), true));
    const auto subScan = LibraryScan::scanSubtreeAddOnlySync (db, sub, root, folderId, {}, {}, nullptr);
    EXPECT_EQ (subScan.added, 0);
    ASSERT_EQ (subScan.refusedLinks.size(), 1u);
    EXPECT_EQ (subScan.refusedLinks[0].path, sub.getChildFile ("Again").getFullPathName());
}

// Child side: as an unprivileged user, scans of a watched folder with a subfolder it may
// not read, and of a watched folder it may not read at all.
TEST (SyncScanChild, UnreadableFoldersAsUnprivilegedUser)
{
    const auto top = ChildTestProcess::variable ("QUILLO_TEST_UNREADABLE_FOLDERS");
    if (top.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    ASSERT_NE (::geteuid(), 0u);
    const juce::File folders (top);
    const auto libraryFile = freshLibraryFile ("unreadable-folders");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();

    const struct
    {
        const char* name;
        juce::File root, unreadable;
        int added;
    } cases[] {
        { "a subfolder", folders.getChildFile ("Watched"), folders.getChildFile ("Watched/Locked"), 1 },
        { "the watched folder", folders.getChildFile ("Closed"), folders.getChildFile ("Closed"), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folderId = addFolder (db, c.root.getFullPathName());
        // Scanned while it could still be read.
        const auto known = c.unreadable.getChildFile ("known.mid").getFullPathName();
        addFile (db, folderId, known);

        LibraryScan::ScanRejectContext rejects;
        const auto result = LibraryScan::scanFolderSync (db, c.root, folderId, false, {}, {}, {}, &rejects);
        EXPECT_EQ (result.added, c.added);
        // Nothing says its files are gone.
        EXPECT_EQ (result.removed, 0);
        EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files WHERE file_path = '" + known + "'"), 1);
        EXPECT_EQ (result.corrupted, 1);
        const auto named = rejects.getCorruptedFiles();
        ASSERT_EQ (named.size(), 1u);
        EXPECT_EQ (named[0].path, c.unreadable.getFullPathName());
        EXPECT_EQ (named[0].reason, "Folder cannot be read (permission denied)");
    }
}

TEST (SyncScan, AFolderTheUserCannotReadIsNamedWithItsReasonAndItsRowsStay)
{
    if (! canRunAsUnprivilegedUser())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const auto folders = juce::File ("/tmp").getChildFile ("quillo-unreadable-folders-" + juce::Uuid().toString());
    const auto watched = folders.getChildFile ("Watched");
    const auto locked = watched.getChildFile ("Locked"), closed = folders.getChildFile ("Closed");
    for (const auto& folder : { folders, watched, locked, closed })
        ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (quillo::platform::setPermissions (writeScanMidi (watched.getChildFile ("open.mid")), 0644));
    for (const auto& folder : { locked, closed })
    {
        writeScanMidi (folder.getChildFile ("known.mid"));
        writeScanMidi (folder.getChildFile ("new.mid"));
    }
    for (const auto& folder : { folders, watched })
        ASSERT_TRUE (quillo::platform::setPermissions (folder, 0755));
    // Root's, and no one else's.
    for (const auto& folder : { locked, closed })
        ASSERT_TRUE (quillo::platform::setPermissions (folder, 0700));

    EXPECT_TRUE (runAsUnprivilegedUser ("SyncScanChild.UnreadableFoldersAsUnprivilegedUser",
                                        { "QUILLO_TEST_UNREADABLE_FOLDERS=" + folders.getFullPathName().toStdString() }));
    folders.deleteRecursively();
}

namespace
{
// From here on this process ends at the first thread it starts; it may still start other
// processes. False when the system does not let it filter its calls.
bool endAtTheFirstThreadStarted()
{
    sock_filter filter[] = {
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
        // clone3 passes its flags in memory the filter cannot read, so it is refused with
        // ENOSYS; the C library then uses clone, whose flags the filter reads.
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, args[0])),
        BPF_JUMP (BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program { (unsigned short) std::size (filter), filter };
    return prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
} // namespace

// Child side: a scan, a rescan that finds one file changed and an add-only scan of a
// sub-folder, in a process that ends at the first thread started after the reader pool.
TEST (SyncScanChild, ScansInAProcessEndedByAnyNewThread)
{
    if (ChildTestProcess::role() != "threadless scans")
        GTEST_SKIP() << "runs only as the child of a test";
    ChildTestProcess::adoptParentHome();
    const auto libraryFile = freshLibraryFile ("threadless");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
    const auto root = freshScanFolder ("Threadless");
    const auto folderId = addFolder (db, root.getFullPathName());
    // Enough files with rows for a plan to read their statuses on threads of its own.
    for (int i = 0; i < 300; ++i)
        writeScanMidi (root.getChildFile ("groove " + juce::String (i) + ".mid"));
    // Every file is read on the process's reader pool: it runs before the filter.
    const ReaderPoolUser readers;
    ASSERT_GT (sharedReaderPool()->getNumThreads(), 0);
    if (! endAtTheFirstThreadStarted())
    {
        ChildTestProcess::reply ("no filter");
        return;
    }

    const auto first = LibraryScan::scanFolderSync (db, root, folderId, false, {}, {}, {}, nullptr);
    writeScanMidi (root.getChildFile ("groove 7.mid"), 9);
    const auto again = LibraryScan::scanFolderSync (db, root, folderId, false, {}, {}, {}, nullptr);
    writeScanMidi (root.getChildFile ("Sub/new.mid"));
    const auto sub = LibraryScan::scanSubtreeAddOnlySync (db, root.getChildFile ("Sub"), root, folderId, {}, {}, nullptr);
    ChildTestProcess::reply ("added " + std::to_string (first.added) + ", updated " + std::to_string (again.updated)
                             + ", added below " + std::to_string (sub.added));
}

// The tool program's scans run on the calling thread alone: the child scanning in a
// process that a new thread would end answers and ends well.
TEST (SyncScan, AScanARescanAndAnAddOnlyScanStartNoThread)
{
    ChildTestProcess child;
    ASSERT_TRUE (child.start ("SyncScanChild.ScansInAProcessEndedByAnyNewThread", "threadless scans"));
    const auto reply = child.nextReply (120s);
    const auto exit = child.waitForExit (120s);
    if (reply == "no filter")
        GTEST_SKIP() << "the system does not let a process filter its calls";
    EXPECT_EQ (reply.value_or ("no answer"), "added 300, updated 1, added below 1");
    EXPECT_EQ (exit, 0) << "31 + 128 (SIGSYS): the scan started a thread";
}

namespace
{
// A gate that lets every batch run after `beforeBatch` (another writer's turn between two
// batches of the scan); counts the batches.
struct CountingGate
{
    std::function<void (int batch)> beforeBatch;
    std::function<bool (int batch)> admits = [] (int) { return true; };
    int batches = 0;

    LibraryScan::WriteGate gate()
    {
        return [this] (const std::function<void()>& batch)
        {
            ++batches;
            if (beforeBatch)
                beforeBatch (batches);
            if (! admits (batches))
                return false;
            batch();
            return true;
        };
    }
};

juce::String scanName (int i)
{
    return "f" + juce::String (i).paddedLeft ('0', 3) + ".mid";
}
} // namespace

class GatedSyncScanLibrary : public SyncScanLibrary
{
protected:
    LibraryScan::SyncScanResult gatedScan (CountingGate& gate, bool force = false)
    {
        return LibraryScan::scanFolderSync (db, root, folderId, force, {}, {}, {}, &rejects, gate.gate());
    }

    void writeFiles (int count)
    {
        for (int i = 0; i < count; ++i)
            writeScanMidi (root.getChildFile (scanName (i)));
    }
};

TEST_F (GatedSyncScanLibrary, WritesInBatchesThatOtherWritersSeeOneByOne)
{
    writeFiles (300);
    std::vector<std::int64_t> rowsBefore;
    CountingGate gate;
    gate.beforeBatch = [&] (int) { rowsBefore.push_back (number ("SELECT COUNT(*) FROM midi_files")); };
    const auto result = gatedScan (gate);
    EXPECT_EQ (result.added, 300);
    EXPECT_EQ (result.notWritten, 0);
    ASSERT_GT (gate.batches, 2);
    for (size_t i = 1; i < rowsBefore.size() - 1; ++i)
        EXPECT_GT (rowsBefore[i], rowsBefore[i - 1]) << "batch " << i << " was not committed before the next";
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 300);
    EXPECT_EQ (number ("SELECT file_count FROM watched_folders WHERE id = " + juce::String (folderId)), 300);
}

// A batch that sets the indexes aside takes about as long as building them over the whole
// library, so its time must not shrink the next one below the library's size: a smaller
// batch keeps every index current row by row.
TEST (GatedScanBatchSize, GrowsWithTheLibraryWhileItSetsTheIndexesAsideElseFollowsTheTime)
{
    struct Case
    {
        const char* name;
        int size;
        double tookMs;
        std::int64_t libraryRows, newFilesLeft;
        int expected;
    };
    const Case cases[] = {
        { "slow batch that set the indexes aside", 320, 400.0, 640, 9000, 640 },
        { "fast batch, library worth doubling", 640, 10.0, 1280, 9000, 1280 },
        { "library as large as the largest batch", 2048, 900.0, 4096, 5000, 4096 },
        { "library past the largest batch: slow halves", 2048, 900.0, 4097, 5000, 1024 },
        { "too few new files left to double it", 320, 400.0, 640, 639, 160 },
        { "library too small to set aside: slow halves", 128, 150.0, 192, 9000, 64 },
        { "library too small: fast doubles", 64, 10.0, 64, 9000, 128 },
        { "keeping the indexes: within the target stays", 256, 75.0, 9000, 0, 256 },
        { "keeping the indexes: never below the smallest", 8, 500.0, 9000, 0, 8 },
        { "keeping the indexes: never above the largest", 4096, 1.0, 9000, 0, 4096 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LibraryScan::nextWriteBatchSize (c.size, c.tookMs, c.libraryRows, c.newFilesLeft), c.expected) << c.name;
}

// A batch rename moves a file and its row after the forced rescan analysed the old name,
// before the batch that holds it is written.
TEST_F (GatedSyncScanLibrary, AFileRenamedBetweenBatchesIsNotAddedTwiceAndKeepsItsRating)
{
    writeFiles (150);
    ASSERT_EQ (scan().added, 150);
    const auto old = root.getChildFile (scanName (10)), renamed = root.getChildFile ("renamed.mid");
    ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET rating = 5 WHERE file_name = '" + old.getFileName() + "'"));

    CountingGate gate;
    gate.beforeBatch = [&] (int batch)
    {
        if (batch != 1)
            return;
        ASSERT_TRUE (old.moveFileTo (renamed));
        ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET file_path = '" + renamed.getFullPathName()
                                                   + "', file_name = 'renamed.mid' WHERE file_name = '" + old.getFileName() + "'"));
    };
    const auto result = gatedScan (gate, true);
    EXPECT_EQ (result.updated, 149);
    EXPECT_EQ (result.skipped, 1) << "the record of the old name";
    EXPECT_EQ (result.notWritten, 0);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 150);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files WHERE file_name = '" + old.getFileName() + "'"), 0);
    EXPECT_EQ (number ("SELECT rating FROM midi_files WHERE file_name = 'renamed.mid'"), 5);
}

// Another scan added a row for a new file between the plan and the batch.
TEST_F (GatedSyncScanLibrary, ANewFileWhoseRowAppearedMeanwhileIsUpdatedOnce)
{
    const auto fresh = writeScanMidi (root.getChildFile ("fresh.mid"));
    CountingGate gate;
    gate.beforeBatch = [&] (int)
    {
        QuilloDatabase other;
        ASSERT_TRUE (other.open (libraryFile));
        const auto id = addFile (other, folderId, fresh.getFullPathName());
        ASSERT_TRUE (RawSqlite (libraryFile).exec ("UPDATE midi_files SET rating = 3 WHERE id = " + juce::String (id)));
    };
    const auto result = gatedScan (gate);
    EXPECT_EQ (result.added, 0);
    EXPECT_EQ (result.updated, 1);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1);
    EXPECT_EQ (number ("SELECT rating FROM midi_files"), 3);
}

// A row another folder keeps for a path inside this one is not among the plan's rows, so
// even with no other writer its file updates that row instead of adding one.
TEST_F (GatedSyncScanLibrary, ANewFileWithARowOfAnotherFolderUpdatesItWithoutAnyOtherWriter)
{
    const auto claimed = writeScanMidi (root.getChildFile ("claimed.mid"));
    writeScanMidi (root.getChildFile ("plain.mid"));
    const auto elsewhere = addFolder (db, freshScanFolder ("Elsewhere").getFullPathName());
    const auto id = addFile (db, elsewhere, claimed.getFullPathName());
    CountingGate gate;
    const auto result = gatedScan (gate);
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.updated, 1);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 2);
    EXPECT_EQ (number ("SELECT watched_folder_id FROM midi_files WHERE id = " + juce::String (id)), folderId);
}

TEST_F (GatedSyncScanLibrary, TheLastBatchDeletesOnlyRowsThatAreStillThereWithTheirFilesStillMissing)
{
    for (auto* name : { "a.mid", "gone1.mid", "gone2.mid", "gone3.mid" })
        writeScanMidi (root.getChildFile (name));
    ASSERT_EQ (scan().added, 4);
    for (auto* name : { "gone1.mid", "gone2.mid", "gone3.mid" })
        ASSERT_TRUE (root.getChildFile (name).deleteFile());

    // gone1 comes back before the write: no row of this run is deleted.
    CountingGate back;
    back.beforeBatch = [&] (int) { writeScanMidi (root.getChildFile ("gone1.mid")); };
    EXPECT_EQ (gatedScan (back).removed, 0);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 4);

    // gone2's row is removed by another writer meanwhile: only gone3's is this scan's.
    CountingGate removedMeanwhile;
    removedMeanwhile.beforeBatch = [&] (int)
    { ASSERT_TRUE (RawSqlite (libraryFile).exec ("DELETE FROM midi_files WHERE file_name = 'gone2.mid'")); };
    EXPECT_EQ (gatedScan (removedMeanwhile).removed, 1);
    EXPECT_EQ (text ("SELECT group_concat(file_name, ',') FROM (SELECT file_name FROM midi_files ORDER BY file_name)"),
               "a.mid,gone1.mid");
}

// The disk waits of a checkpoint come after the batch, when the other writers are in again:
// the batch's own commit copies nothing into the database file.
TEST_F (GatedSyncScanLibrary, ABatchNeverCopiesIntoTheDatabaseFileWhileItHoldsTheOtherWritersOff)
{
    writeFiles (600);
    // A commit of more pages than this would checkpoint by itself.
    ASSERT_TRUE (db.execute ("PRAGMA wal_autocheckpoint=10"));
    std::vector<std::int64_t> grewDuring;
    QuilloDatabase other;
    ASSERT_TRUE (other.open (libraryFile));
    const LibraryScan::WriteGate measured = [&] (const std::function<void()>& batch)
    {
        // Whatever the earlier batches left is copied first.
        EXPECT_TRUE (other.execute ("PRAGMA wal_checkpoint(FULL)"));
        const auto before = libraryFile.getSize();
        batch();
        grewDuring.push_back (libraryFile.getSize() - before);
        return true;
    };
    const auto result = LibraryScan::scanFolderSync (db, root, folderId, false, {}, {}, {}, &rejects, measured);
    EXPECT_EQ (result.added, 600);
    ASSERT_GT (grewDuring.size(), 2u);
    for (size_t i = 0; i < grewDuring.size(); ++i)
        EXPECT_EQ (grewDuring[i], 0) << "batch " << i;
    LibraryStatement pages (db.connection(), "PRAGMA wal_autocheckpoint");
    ASSERT_TRUE (pages.stepRow());
    EXPECT_EQ (pages.columnInt (0), 10) << "the connection's own setting is put back";
}

// Each checkpoint copies the pages every batch touches again and waits for the disk, so
// the batches checkpoint as seldom as the connection would by itself: once the log holds
// its number of pages, and at the end.
TEST_F (GatedSyncScanLibrary, TheBatchesCheckpointOnlyOnceTheLogHoldsTheConnectionsNumberOfPages)
{
    writeFiles (600);
    struct Case
    {
        int logPages;
        bool copiedBetweenBatches;
    };
    for (const auto& checkpointCase : { Case { 100000, false }, Case { 10, true } })
    {
        SCOPED_TRACE (checkpointCase.logPages);
        // A fresh library each time, so that a copied page grows the file.
        db.close();
        libraryFile = freshLibraryFile ("syncscan-checkpoint-" + juce::String (checkpointCase.logPages));
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        folderId = addFolder (db, root.getFullPathName());
        ASSERT_TRUE (db.execute (("PRAGMA wal_autocheckpoint=" + juce::String (checkpointCase.logPages)).toRawUTF8()));
        const auto sizeBefore = libraryFile.getSize();
        std::vector<std::int64_t> sizes;
        CountingGate gate;
        gate.beforeBatch = [&] (int) { sizes.push_back (libraryFile.getSize()); };
        EXPECT_EQ (gatedScan (gate).added, 600);
        ASSERT_GT (sizes.size(), 2u);
        // Only the last batch may grow the file before the next is offered: it had to grow.
        bool copied = false;
        for (size_t i = 1; i < sizes.size(); ++i)
            copied = copied || sizes[i] != sizes[0];
        EXPECT_EQ (copied, checkpointCase.copiedBetweenBatches);
        EXPECT_GT (libraryFile.getSize(), sizeBefore) << "the scan ends with a checkpoint";
        LibraryStatement pages (db.connection(), "PRAGMA wal_autocheckpoint");
        ASSERT_TRUE (pages.stepRow());
        EXPECT_EQ (pages.columnInt (0), checkpointCase.logPages) << "the connection's own setting is put back";
    }
}

TEST_F (GatedSyncScanLibrary, ARefusedBatchStopsTheScanAndKeepsWhatWasWritten)
{
    writeFiles (300);
    CountingGate gate;
    gate.admits = [] (int batch) { return batch == 1; };
    const auto result = gatedScan (gate);
    EXPECT_TRUE (result.refused);
    EXPECT_EQ (gate.batches, 2) << "nothing is offered after a refusal";
    EXPECT_GT (result.added, 0);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), result.added);
    EXPECT_EQ (result.notWritten, 300 - result.added);
}

TEST_F (SyncScanLibrary, AFullLibraryStopsTheScanAndCountsWhatItDidNotWrite)
{
    writeScanMidi (root.getChildFile ("kept.mid"));
    ASSERT_EQ (scan().added, 1);
    for (int i = 0; i < 40; ++i)
        writeScanMidi (root.getChildFile (scanName (i)), 64);
    const ScopedFullLibrary noRoom (libraryFile);
    QuilloDatabase capped;
    ASSERT_TRUE (capped.open (libraryFile)) << capped.getOpenError();
    const auto result = LibraryScan::scanFolderSync (capped, root, folderId, false, {}, {}, {}, nullptr);
    EXPECT_TRUE (result.libraryFull);
    EXPECT_EQ (result.scanned, 0);
    EXPECT_EQ (result.notWritten, 40);
    EXPECT_EQ (number ("SELECT COUNT(*) FROM midi_files"), 1);
}

// The plan reads the folder's rows once, through a small page cache, and leaves the
// connection's cache its size afterwards.
TEST_F (SyncScanLibrary, ThePlanReadsTheRowsThroughASmallPageCacheAndSetsItsSizeBack)
{
    const auto cacheSize = [this] { return connectionInt (db.connection(), "PRAGMA cache_size"); };
    for (int i = 0; i < 3; ++i)
        addFile (db, folderId, root.getChildFile ("gone " + juce::String (i) + ".mid").getFullPathName());
    const auto fullSize = cacheSize();
    std::vector<std::int64_t> sizesWhileReading;
    const auto plan = LibraryScan::computeScanPlan (db, root, folderId, false, [&]
                                                    {
                                                        sizesWhileReading.push_back (cacheSize());
                                                        return false;
                                                    });
    EXPECT_EQ (plan.toDelete.size(), 3);
    ASSERT_FALSE (sizesWhileReading.empty());
    EXPECT_EQ (sizesWhileReading, std::vector<std::int64_t> (sizesWhileReading.size(), -2000));
    EXPECT_EQ (cacheSize(), fullSize);
}
