/*
 * Tests the move of watched folders to new locations, which rewrites stored paths and moves no
 * files on disk. A check first looks for a reason to refuse; relocateFolders goes through the same
 * reasons, then changes folders, files and subfolder paths as one unit or not at all. A separate
 * probe samples rows to see how many files exist under a proposed root. The fixture opens a fresh
 * library for each test, and paths such as /M/A are plain text that need not exist.
 */
#include "library/db/FolderRelocationRows.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "library/db/WatchedFolderRows.h"

#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using quillo::test::addFolder;
using quillo::test::freshLibraryFile;
using quillo::test::ScopedLogCapture;
using Item = LibraryBrowse::RelocateItem;

namespace
{
struct RelocationLibrary : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (db.open (freshLibraryFile ("relocate"))); }

    // A file row with its own relative path (bound values).
    std::int64_t addFile (std::int64_t folderId, const juce::String& path, const juce::String& relative, int rating = 0)
    {
        // Writes the row directly so that a test can store a relative path that is empty or
        // disagrees with the full path. Each row gets the description "groove", which the search
        // test relies on. A failed insert returns 0.
        LibraryStatement insert (db.connection(),
                                          "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added,"
                                          " rating, description) VALUES (?1, ?2, ?3, ?4, 1, ?5, 'groove')");
        insert.bind (1, path.fromLastOccurrenceOf ("/", false, false));
        insert.bind (2, path);
        insert.bind (3, folderId);
        insert.bind (4, relative);
        insert.bind (5, rating);
        return insert.stepDone() ? sqlite3_last_insert_rowid (db.connection()) : 0;
    }

    juce::StringArray column (const juce::String& sql) { return quillo::test::queryColumn (db, sql); }

    juce::String check (const std::vector<Item>& items)
    {
        const auto result = FolderRelocationRows::checkRelocate (db, items);
        // Reason and detail are joined by a space, so a refusal without detail ends in one, as in
        // "invalid-relocate-request ".
        return result.ok ? juce::String ("ok") : result.reason + " " + result.detail;
    }

    QuilloDatabase db;
};
} // namespace

TEST_F (RelocationLibrary, CheckReportsTheFirstProblem)
{
    const auto a = addFolder (db, "/M/A");
    const auto b = addFolder (db, "/M/B");
    const auto other = addFolder (db, "/M/Other");
    addFile (a, "/M/A/x.mid", "x.mid");
    addFile (b, "/M/B/x.mid", "x.mid");
    // This row belongs to a folder that does not move, yet it occupies the path that x.mid would
    // get under /N/A.
    addFile (other, "/N/A/x.mid", "x.mid");

    struct Case
    {
        std::vector<Item> items;
        juce::String expected;
    };
    // Targets are compared in normalised form but quoted as given: /N/T and /N/T/ clash, and the
    // detail says /N/T/. A target equal to or below the old place of a moving folder is refused,
    // even for a swap of /M/A and /M/B. A watched folder that stays gives target-exists instead.
    // File rows count as well: /N/A is free as a folder but fails on /N/A/x.mid.
    const Case cases[] = {
        { {}, "invalid-relocate-request " },
        { { { 0, "/M/A", "/N/A" } }, "invalid-relocate-item /M/A -> /N/A" },
        { { { a, "", "/N/A" } }, "invalid-relocate-item  -> /N/A" },
        { { { a, "/M/A", "relative/A" } }, "invalid-relocate-item /M/A -> relative/A" },
        { { { a, "/M/A", "/N/A" }, { a, "/M/A", "/N/B" } }, "duplicate-folder " + juce::String (a) },
        { { { a, "/M/A", "/N/T" }, { b, "/M/B", "/N/T/" } }, "stack-overlap /N/T/" },
        { { { a, "/M/A", "/M/A/Sub" } }, "stack-overlap /M/A/Sub" },
        { { { a, "/M/A", "/M/B" }, { b, "/M/B", "/M/A" } }, "stack-overlap /M/B" },
        { { { a, "/M/A", "/M/B/In" }, { b, "/M/B", "/N/B" } }, "stack-overlap /M/B/In" },
        { { { a, "/M/A", "/M/Other" } }, "target-exists /M/Other" },
        { { { a, "/M/A", "/M//Other/" } }, "target-exists /M//Other/" },
        { { { a, "/M/A", "/N/A" } }, "file-path-collision /N/A/x.mid" },
        { { { a, "/M/A", "/N/Fresh" } }, "ok" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (check (c.items), c.expected) << c.expected;
    EXPECT_EQ (check ({ { a, "/M/A", "/N/A" } }), "file-path-collision /N/A/x.mid") << "a check writes nothing";
}

TEST_F (RelocationLibrary, CheckFindsUnderivablePathsAndCollisionsInsideTheRequest)
{
    const auto a = addFolder (db, "/M/A");
    // With no relative path stored, it has to be derived from the full path, which fails because
    // the file lies outside /M/A.
    addFile (a, "/Elsewhere/x.mid", "");
    EXPECT_EQ (check ({ { a, "/M/A", "/N/A" } }), "relative-path-derive-failed /Elsewhere/x.mid");

    const auto b = addFolder (db, "/M/B");
    addFile (b, "/M/B/sub/y.mid", "sub/y.mid");
    // The stored relative path decides, not the full path: both rows lead to /N/B/sub/y.mid,
    // although their present paths differ.
    addFile (b, "/M/B/y.mid", "sub/y.mid");
    EXPECT_EQ (check ({ { b, "/M/B", "/N/B" } }), "file-path-collision /N/B/sub/y.mid");

    EXPECT_EQ (FolderRelocationRows::checkRelocate (QuilloDatabase(), { { a, "/M/A", "/N/A" } }).reason, "invalid-relocate-request");
}

// A table the check cannot read is named by the step that reads it; nothing passes for
// checked because it could not be looked at.
TEST_F (RelocationLibrary, ACheckThatCannotReadItsTableNamesTheStep)
{
    struct Case
    {
        const char* hide;
        juce::String expected;
    };
    // Folders are read before file rows, so each hidden table stops the check at a different step.
    const Case cases[] = {
        { "ALTER TABLE watched_folders RENAME TO watched_folders_away", "prepare-failed watched-folder-check" },
        { "ALTER TABLE midi_files RENAME TO midi_files_away", "prepare-failed relocate-row-check" },
    };
    for (const auto& c : cases)
    {
        // Each case needs its own library, since hiding a table spoils it for the next one.
        QuilloDatabase broken;
        ASSERT_TRUE (broken.open (freshLibraryFile ("relocate-unreadable")));
        const auto a = addFolder (broken, "/M/A");
        ASSERT_GT (a, 0);
        ASSERT_TRUE (broken.execute (c.hide));
        const auto result = FolderRelocationRows::checkRelocate (broken, { { a, "/M/A", "/N/A" } });
        EXPECT_EQ (result.ok ? juce::String ("ok") : result.reason + " " + result.detail, c.expected) << c.hide;

        ScopedLogCapture log;
        // The relocation must refuse for the same reason as the check and log it as skipped, not
        // as failed.
        EXPECT_FALSE (FolderRelocationRows::relocateFolders (broken, { { a, "/M/A", "/N/A" } }));
        EXPECT_TRUE (log.contains ("Relocate skipped: " + c.expected)) << c.hide;
    }
}

TEST_F (RelocationLibrary, RelocationKeepsRowsRatingsTimesAndSearch)
{
    const auto a = addFolder (db, "/M/A");
    const auto x = addFile (a, "/M/A/sub/x.mid", "sub/x.mid", 4);
    // The empty relative path makes the move derive y.mid from the full path. That value is only
    // used for the new path; the column stays empty.
    const auto y = addFile (a, "/M/A/y.mid", "");
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, a, "/M/A/sub"));
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, a, "/M/A/skip"));
    // Lies outside /M/A, so it must keep its path while /M/A/sub becomes /N/A/sub.
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, a, "/Other/kept"));
    // An old time stamp, set past the trigger that would replace it; the next open puts the trigger back.
    ASSERT_TRUE (db.execute ("DROP TRIGGER update_midi_files_timestamp"));
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET updated_at = '2001-01-01 00:00:00'"));
    ASSERT_TRUE (db.open (db.getDatabaseFile()));
    // Marked offline so that the 1 read after the move shows that relocation puts the folder back
    // online.
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderOnline (db, a, false));

    ScopedLogCapture log;
    int moved = -1;
    ASSERT_TRUE (FolderRelocationRows::relocateFolders (db, { { a, "/M/A", "/N/A" } }, &moved));
    EXPECT_EQ (moved, 2);
    EXPECT_TRUE (log.contains ("Relocate check: empty relative_path fallback for /M/A/y.mid"));
    EXPECT_TRUE (log.contains ("Relocate committed: folders=1 files=2"));

    EXPECT_EQ (column ("SELECT file_path FROM midi_files ORDER BY id"), (juce::StringArray { "/N/A/sub/x.mid", "/N/A/y.mid" }));
    EXPECT_EQ (column ("SELECT relative_path FROM midi_files ORDER BY id"), (juce::StringArray { "sub/x.mid", "" }));
    // The timestamp trigger would have replaced this value on an ordinary update, so the old date
    // proves that the move does not count as an edit.
    EXPECT_EQ (column ("SELECT DISTINCT updated_at FROM midi_files"), juce::StringArray { "2001-01-01 00:00:00" });
    EXPECT_EQ (RowWrites::getFileRating (db, x), 4);
    EXPECT_EQ (column ("SELECT folder_path || ' ' || is_online FROM watched_folders"), juce::StringArray { "/N/A 1" });
    EXPECT_EQ (WatchedFolderRows::getDrumSubfolderPathsForFolder (db, a), (juce::StringArray { "/N/A/sub", "/Other/kept" }));
    EXPECT_EQ (WatchedFolderRows::getExcludedSubfoldersForFolder (db, a), juce::StringArray { "/N/A/skip" });
    // The search index must still lead to both rows under their old ids.
    EXPECT_EQ (column ("SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH 'groove' ORDER BY rowid"),
               (juce::StringArray { juce::String (x), juce::String (y) }));
    EXPECT_TRUE (db.hasObject ("trigger", "update_midi_files_timestamp"));
    EXPECT_TRUE (db.hasObject ("trigger", "midi_files_au"));
    EXPECT_TRUE (db.schemaSanityCheck());

    // The restored triggers work again.
    ASSERT_TRUE (RowWrites::updateDescription (db, y, "changed words"));
    EXPECT_EQ (column ("SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH 'changed'"), juce::StringArray { juce::String (y) });
}

// A new location written with a trailing separator is stored as any watched folder
// is, so adding that folder afterwards finds it.
TEST_F (RelocationLibrary, TheNewLocationIsStoredNormalised)
{
    const auto a = addFolder (db, "/M/A");
    addFile (a, "/M/A/x.mid", "x.mid");
    // Both the doubled and the trailing separator have to go: /N//A/ becomes /N/A.
    ASSERT_TRUE (FolderRelocationRows::relocateFolders (db, { { a, "/M/A", "/N//A/" } }));
    EXPECT_EQ (column ("SELECT folder_path FROM watched_folders"), juce::StringArray { "/N/A" });
    EXPECT_EQ (WatchedFolderRows::upsertWatchedFolder (db, "/N/A", "A", false), a);
}

TEST_F (RelocationLibrary, AFailureRollsEverythingBack)
{
    const auto a = addFolder (db, "/M/A");
    addFile (a, "/M/A/x.mid", "x.mid");
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, a, "/M/A/sub"));
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so
    // relocateFolders itself has to roll back the folder and file rows.
    ASSERT_TRUE (db.execute ("CREATE TRIGGER refuse BEFORE UPDATE ON drum_subfolder_paths BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    ScopedLogCapture log;
    int moved = -1;
    EXPECT_FALSE (FolderRelocationRows::relocateFolders (db, { { a, "/M/A", "/N/A" } }, &moved));
    EXPECT_EQ (moved, 0);
    EXPECT_TRUE (log.contains ("Relocate failed at update drum_subfolder_paths: refused"));
    EXPECT_EQ (column ("SELECT folder_path FROM watched_folders"), juce::StringArray { "/M/A" });
    EXPECT_EQ (column ("SELECT file_path FROM midi_files"), juce::StringArray { "/M/A/x.mid" });
    EXPECT_TRUE (db.hasObject ("trigger", "update_midi_files_timestamp"));
    EXPECT_TRUE (db.hasObject ("trigger", "midi_files_au"));
    // BEGIN fails inside an open transaction, which makes it a test for one left behind.
    EXPECT_TRUE (db.execute ("BEGIN IMMEDIATE")) << "no transaction was left open";
    db.execute ("ROLLBACK");

    // This request falls at the check, before a change is tried, so it is logged as skipped.
    EXPECT_FALSE (FolderRelocationRows::relocateFolders (db, { { a, "/M/A", "/M/A/in" } }, &moved));
    EXPECT_TRUE (log.contains ("Relocate skipped: stack-overlap /M/A/in"));
}

TEST_F (RelocationLibrary, AFolderMovedOntoAnotherMovingFoldersOldPlace)
{
    // /M/A goes to /X while /X/sub goes away: /M/A/sub/f.mid lands where /X/sub/f.mid is now.
    const auto a = addFolder (db, "/M/A");
    const auto sub = addFolder (db, "/X/sub");
    const auto first = addFile (a, "/M/A/sub/f.mid", "sub/f.mid");
    const auto second = addFile (sub, "/X/sub/f.mid", "f.mid");

    int moved = 0;
    // The check must not see a collision here, because the row now at /X/sub/f.mid moves away too.
    // The items are listed in the awkward order: the first file takes a path that the second still
    // holds, so updating row by row could meet a duplicate path.
    ASSERT_TRUE (FolderRelocationRows::relocateFolders (db, { { a, "/M/A", "/X" }, { sub, "/X/sub", "/Y" } }, &moved));
    EXPECT_EQ (moved, 2);
    EXPECT_EQ (column ("SELECT file_path FROM midi_files WHERE id = " + juce::String (first)), juce::StringArray { "/X/sub/f.mid" });
    EXPECT_EQ (column ("SELECT file_path FROM midi_files WHERE id = " + juce::String (second)), juce::StringArray { "/Y/f.mid" });
}

TEST_F (RelocationLibrary, ProbeSamplesRowsSpreadOverTheFolder)
{
    const auto folder = quillo::test::freshFolder ("relocate-probe");
    const auto a = addFolder (db, "/M/A");
    for (int i = 0; i < 20; ++i)
        addFile (a, "/M/A/f" + juce::String (i) + ".mid", "f" + juce::String (i) + ".mid");

    const auto newRoot = folder.getFullPathName();
    // With 20 rows and 4 samples the step is 20 / 4 = 5, which picks rows 0, 5, 10 and 15. Only
    // those files exist, so 4 of 4 are found.
    for (const int i : { 0, 5, 10, 15 })
        ASSERT_TRUE (folder.getChildFile ("f" + juce::String (i) + ".mid").create());
    auto probe = FolderRelocationRows::probeRelocate (db, a, newRoot, 4);
    EXPECT_EQ (probe.sampled, 4);
    EXPECT_EQ (probe.found, 4);
    EXPECT_EQ (probe.total, 20);

    for (const int i : { 0, 5, 10, 15 })
        folder.getChildFile ("f" + juce::String (i) + ".mid").deleteFile();
    // A probe that read the first four rows would find files 1, 2 and 3; the spread one finds
    // none.
    for (const int i : { 1, 2, 3, 4, 6 })
        folder.getChildFile ("f" + juce::String (i) + ".mid").create();
    EXPECT_EQ (FolderRelocationRows::probeRelocate (db, a, newRoot, 4).found, 0) << "only the rows at 0, 5, 10 and 15 are read";
    // Asking for more samples than there are rows reads each of the 20 once.
    EXPECT_EQ (FolderRelocationRows::probeRelocate (db, a, newRoot, 100).sampled, 20);

    // Folder id 0, an empty root, a sample size of 0 and an unknown folder give an empty result
    // instead of an error.
    for (const auto& bad : { FolderRelocationRows::probeRelocate (db, 0, newRoot, 4), FolderRelocationRows::probeRelocate (db, a, "", 4), FolderRelocationRows::probeRelocate (db, a, newRoot, 0),
                             FolderRelocationRows::probeRelocate (db, 999, newRoot, 4) })
        EXPECT_EQ (bad.sampled + bad.found + bad.total, 0);
}
