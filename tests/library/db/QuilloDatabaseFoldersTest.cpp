/*
 * Checks the rows behind watched folders: adding, ordering, flagging and removing folders, their
 * drum and excluded subfolders, purging files below an excluded one, and the folder figures drawn
 * from file rows. Calls go through WatchedFolderRows on a fresh library, and plain SQL then reads
 * the tables to confirm what was stored. The removal tests fill a larger library and compare its
 * schema, statistics, settings and full-text index before and after, since a removal has to leave
 * those as they were whether it succeeds or fails.
 */
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using quillo::test::addFile;
using quillo::test::addFolder;
using quillo::test::freshLibraryFile;

namespace
{
struct FolderLibrary : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (db.open (freshLibraryFile ("folders"))); }

    // Returns the first column of the first row, or -1 when there is no row, so that a query
    // without a result is not taken for a count of zero.
    int count (const char* sql)
    {
        LibraryStatement query (db.connection(), sql);
        return query.stepRow() ? query.columnInt (0) : -1;
    }

    // Keeps the order getWatchedFolders returns, so the tests can check list order with it.
    juce::StringArray folderNames (bool enabledOnly = false)
    {
        juce::StringArray names;
        for (const auto& folder : WatchedFolderRows::getWatchedFolders (db, enabledOnly))
            names.add (folder.displayName);
        return names;
    }

    QuilloDatabase db;
};
} // namespace

TEST_F (FolderLibrary, UpsertKeepsAnExistingFolderAsItIs)
{
    const auto first = WatchedFolderRows::upsertWatchedFolder (db, "/M/One", "One", false);
    ASSERT_GT (first, 0);
    // A known path returns the existing id, and the new name and drum flag are ignored. An empty
    // path is refused with 0, which is never a valid id here.
    EXPECT_EQ (WatchedFolderRows::upsertWatchedFolder (db, "/M/One", "Renamed", true), first);
    EXPECT_EQ (WatchedFolderRows::upsertWatchedFolder (db, "", "Empty", false), 0);

    const auto folders = WatchedFolderRows::getWatchedFolders (db, false);
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (folders[0].displayName, "One");
    EXPECT_FALSE (folders[0].isDrum);
    EXPECT_EQ (count ("SELECT display_order FROM watched_folders"), 0);
}

// However a folder's path is written, it is one watched folder, stored without a
// trailing separator; a row an older release stored with one is found as well.
TEST_F (FolderLibrary, EveryWayOfWritingAFolderIsOneFolder)
{
    const auto id = WatchedFolderRows::upsertWatchedFolder (db, "/x/y", "y", false);
    ASSERT_GT (id, 0);
    // Covers trailing and doubled separators, single dots, and a parent step: /x/z/../y drops z
    // and becomes /x/y.
    for (const auto* variant : { "/x/y/", "/x/y//", "/x//y", "//x/y", "/x/./y/", "/x/y/.", "/x/z/../y" })
        EXPECT_EQ (WatchedFolderRows::upsertWatchedFolder (db, variant, "again", false), id) << variant;
    EXPECT_EQ (WatchedFolderRows::upsertWatchedFolder (db, "x/y", "relative", false), 0) << "a relative path names no folder";

    const auto firstSlashed = WatchedFolderRows::upsertWatchedFolder (db, "/p/q/", "q", false);
    EXPECT_EQ (WatchedFolderRows::upsertWatchedFolder (db, "/p/q", "q", false), firstSlashed);
    // Written with plain SQL, because upsertWatchedFolder would strip the trailing separator this
    // row needs.
    ASSERT_TRUE (db.execute ("INSERT INTO watched_folders (folder_path, display_name, date_added) VALUES ('/old/release/', 'release', 0)"));
    const auto legacy = count ("SELECT id FROM watched_folders WHERE folder_path = '/old/release/'");
    EXPECT_EQ (WatchedFolderRows::upsertWatchedFolder (db, "/old/release", "release", false), legacy);

    // The three rows are /x/y, /p/q and the old one, so no variant added a row of its own. The
    // next count leaves out the old row, whose stored path has the separator.
    EXPECT_EQ (count ("SELECT COUNT(*) FROM watched_folders"), 3);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM watched_folders WHERE folder_path IN ('/x/y', '/p/q')"), 2);
}

TEST_F (FolderLibrary, RemovingAFolderRemovesItsRowsEverywhereButNoOtherFolders)
{
    const auto gone = addFolder (db, "/M/Gone");
    const auto kept = addFolder (db, "/M/Kept");
    const auto goneFile = addFile (db, gone, "/M/Gone/a.mid");
    const auto keptFile = addFile (db, kept, "/M/Kept/b.mid");
    for (const auto file : { goneFile, keptFile })
    {
        ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { file, 2, {}, { 1.0f }, {}, 0, 128 }));
        ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { file, 2, { 1.0f, 2.0f }, 0.0f, 1 }));
        ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, { quillo::test::layoutPoint (file, 0.0f, 0.0f) }));
    }
    // In this fresh library the files have ids 1 and 2 and the new key has id 1, so both files
    // join the same collection.
    ASSERT_TRUE (db.execute ("INSERT INTO collection_keys (collection_key) VALUES ('c');"
                             "INSERT INTO collection_membership (collection_ref, file_id) VALUES (1, 1), (1, 2)"));
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, gone, "/M/Gone/Kicks"));
    // Given with a trailing separator and read back without it.
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, gone, "/M/Gone/Old/"));
    EXPECT_EQ (WatchedFolderRows::getExcludedSubfoldersForFolder (db, gone), juce::StringArray ("/M/Gone/Old"));

    // Without foreign keys the removal must still reach every table itself.
    ASSERT_TRUE (db.execute ("PRAGMA foreign_keys=OFF"));
    EXPECT_TRUE (WatchedFolderRows::removeWatchedFolder (db, gone));
    // Each table held one row per file, so a single row left means the other folder's file kept
    // its own.
    for (auto* table : { "midi_files", "midi_fingerprints", "galaxy_vectors", "galaxy_layout", "collection_membership" })
    {
        const auto sql = juce::String ("SELECT COUNT(*) FROM ") + table;
        EXPECT_EQ (count (sql.toRawUTF8()), 1) << table;
    }
    EXPECT_EQ (count ("SELECT COUNT(*) FROM drum_subfolder_paths") + count ("SELECT COUNT(*) FROM excluded_subfolder_paths"), 0);
    EXPECT_EQ (folderNames(), juce::StringArray ("Kept"));
    // This FTS5 command fails when the index contradicts itself, for example after a removal that
    // took out only part of a file's entries.
    EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));

    EXPECT_FALSE (WatchedFolderRows::removeWatchedFolder (db, gone)) << "an id that no longer exists commits and reports false";
    EXPECT_FALSE (WatchedFolderRows::removeWatchedFolder (db, 0));
}

namespace
{
// Two folders of files named after their folder, each file with a row in every child
// table, and the planner statistics an optimised library has.
struct RemovalLibrary : FolderLibrary
{
    // Must run on an empty library, since it creates both folders and the collection key with id
    // 1. One transaction covers all the inserts.
    void fill (int goneFiles, int keptFiles)
    {
        gone = addFolder (db, "/M/Gone");
        kept = addFolder (db, "/M/Kept");
        ASSERT_TRUE (db.execute ("BEGIN"));
        const int total = goneFiles + keptFiles;
        for (int i = 0; i < total; ++i)
        {
            // Spreads the removed files evenly among the kept ones, so neither folder has a solid
            // run of ids. With 300 of 420, i = 0 compares 0 with 0 and is kept, i = 1 compares 1
            // with 0 and goes, i = 2 compares 2 with 1 and goes, i = 3 compares 2 with 2 and is
            // kept. The steps add up to exactly goneFiles.
            const bool isGone = (i + 1) * goneFiles / total > i * goneFiles / total; // interleaved ids
            const auto file = addFile (db, isGone ? gone : kept, (isGone ? "/M/Gone/gonetune " : "/M/Kept/kepttune ") + juce::String (i) + ".mid");
            ASSERT_GT (file, 0);
        }
        // Selecting from midi_files gives each file one row in every child table, so afterwards
        // each table's count must equal the number of kept files.
        ASSERT_TRUE (db.execute ("INSERT INTO midi_fingerprints (file_id, version) SELECT id, 2 FROM midi_files;"
                                 "INSERT INTO galaxy_vectors (file_id, version, vector) SELECT id, 2, x'0000803f' FROM midi_files;"
                                 "INSERT INTO galaxy_layout (file_id, layout_version, x, y) SELECT id, 1, 0, 0 FROM midi_files;"
                                 "INSERT INTO collection_keys (collection_key) VALUES ('c');"
                                 "INSERT INTO collection_membership (collection_ref, file_id) SELECT 1, id FROM midi_files"));
        ASSERT_TRUE (db.execute ("COMMIT"));
        // Fills sqlite_stat1, which statistics() reads; without it the comparison would have
        // nothing to compare.
        ASSERT_TRUE (db.execute ("ANALYZE"));
    }

    juce::StringArray column (const juce::String& sql) { return quillo::test::queryColumn (db, sql); }

    // The SQL text is part of each line, so an index or trigger that was dropped and made again
    // must have the same definition. Automatic indexes have NULL there, and joining NULL would
    // turn the whole line into NULL.
    juce::StringArray schema() { return column ("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY name"); }
    // A table's own statistics row has no index name, so NULL is replaced here too.
    juce::StringArray statistics() { return column ("SELECT tbl || ' ' || COALESCE(idx, '') || ' ' || stat FROM sqlite_stat1 ORDER BY tbl, idx"); }
    // Joins the index to the file rows, so an entry whose file is gone does not show up here;
    // fullTextRows finds those. The order by id is the one keptPaths uses, which lets the two
    // lists be compared directly.
    juce::StringArray matches (const char* term)
    {
        return column (juce::String ("SELECT m.file_path FROM midi_files_fts f JOIN midi_files m ON m.id = f.rowid WHERE midi_files_fts MATCH '")
                       + term + "' ORDER BY m.id");
    }
    // Counts hits without the join, so entries left behind by deleted files are counted as well.
    int fullTextRows (const char* term)
    {
        return count ((juce::String ("SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH '") + term + "'").toRawUTF8());
    }
    // Against the file rows, not only within the full-text index itself.
    bool fullTextIntact() { return db.execute ("INSERT INTO midi_files_fts(midi_files_fts, rank) VALUES ('integrity-check', 1)"); }
    juce::StringArray keptPaths() { return column ("SELECT file_path FROM midi_files WHERE watched_folder_id = " + juce::String (kept) + " ORDER BY id"); }

    std::int64_t gone = 0, kept = 0;
};
} // namespace

// Removing a folder of most of the library takes another way through the indexes, the
// full text and the cascades; what it leaves must not show which.
TEST_F (RemovalLibrary, ALargeOrSmallFolderLeavesTheSameLibraryBehind)
{
    // The folder to remove is the whole library, about 71 percent of it (300 of 420), about 29
    // percent (120 of 420), and exactly half.
    const struct
    {
        int gone, kept;
    } cases[] = { { 300, 0 }, { 300, 120 }, { 120, 300 }, { 250, 250 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.gone) + " files removed beside " + juce::String (c.kept));
        // Each case starts from a new library. The old one is closed first, because the new file
        // is asked for under the same name.
        db.close();
        ASSERT_TRUE (db.open (freshLibraryFile ("folders")));
        fill (c.gone, c.kept);
        const auto schemaBefore = schema();
        const auto statisticsBefore = statistics();
        const auto keptBefore = keptPaths();
        ASSERT_EQ (keptBefore.size(), c.kept);
        // Read rather than assumed, since the default of secure_delete depends on how SQLite was
        // built.
        const int secureDeleteBefore = count ("PRAGMA secure_delete");

        ASSERT_TRUE (WatchedFolderRows::removeWatchedFolder (db, gone));
        EXPECT_EQ (keptPaths(), keptBefore);
        for (auto* table : { "midi_files", "midi_fingerprints", "galaxy_vectors", "galaxy_layout", "collection_membership" })
            EXPECT_EQ (count ((juce::String ("SELECT COUNT(*) FROM ") + table).toRawUTF8()), c.kept) << table;
        // The counts above would also pass if the wrong rows had gone; the join shows that the
        // rows left belong to files that still exist.
        EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_fingerprints f JOIN midi_files m ON m.id = f.file_id"), c.kept);
        EXPECT_EQ (schema(), schemaBefore);
        // The planner statistics must be those from before the removal, not figures worked out
        // again for the smaller library.
        EXPECT_EQ (statistics(), statisticsBefore);
        EXPECT_EQ (count ("PRAGMA foreign_keys"), 1);
        EXPECT_EQ (count ("PRAGMA secure_delete"), secureDeleteBefore);
        EXPECT_EQ (fullTextRows ("gonetune"), 0);
        EXPECT_EQ (matches ("kepttune"), keptBefore);
        EXPECT_TRUE (fullTextIntact());

        // The triggers and indexes work on: a new file is found, a deleted one is not.
        const auto added = addFile (db, kept, "/M/Kept/newtune.mid");
        // Found by a search, so the trigger that feeds the full text on insert must be in place
        // again.
        EXPECT_EQ (matches ("newtune"), juce::StringArray ("/M/Kept/newtune.mid"));
        // Deleted with plain SQL, so the index can lose the entry only through the delete trigger.
        ASSERT_TRUE (db.execute (("DELETE FROM midi_files WHERE id = " + juce::String (added)).toRawUTF8()));
        EXPECT_EQ (fullTextRows ("newtune"), 0);
        EXPECT_TRUE (fullTextIntact());
        EXPECT_EQ (column ("PRAGMA integrity_check"), juce::StringArray ("ok"));
    }
}

TEST_F (RemovalLibrary, ATableOfItsOwnReferringToFilesStillLosesTheRemovedFilesRows)
{
    fill (300, 10);
    // This table is not part of the library's schema, so the removal can learn of it only from its
    // foreign key. 300 of 310 files go, which makes this a large removal.
    ASSERT_TRUE (db.execute ("CREATE TABLE file_notes (file_id INTEGER REFERENCES midi_files(id) ON DELETE CASCADE, note TEXT);"
                             "INSERT INTO file_notes SELECT id, 'n' FROM midi_files"));
    ASSERT_TRUE (WatchedFolderRows::removeWatchedFolder (db, gone));
    EXPECT_EQ (count ("SELECT COUNT(*) FROM file_notes"), 10);
    // Ten rows are left, and all ten must belong to files that still exist.
    EXPECT_EQ (count ("SELECT COUNT(*) FROM file_notes n JOIN midi_files m ON m.id = n.file_id"), 10);
}

TEST_F (RemovalLibrary, AFailingLargeRemovalLeavesEverythingAsItWas)
{
    fill (300, 10);
    // Refuses the delete of the folder row itself, so whatever the removal changed before that
    // point has to be undone.
    ASSERT_TRUE (db.execute ("CREATE TRIGGER refuse BEFORE DELETE ON watched_folders BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto schemaBefore = schema();
    const auto statisticsBefore = statistics();
    const int secureDeleteBefore = count ("PRAGMA secure_delete");
    EXPECT_FALSE (WatchedFolderRows::removeWatchedFolder (db, gone));
    EXPECT_EQ (count ("PRAGMA secure_delete"), secureDeleteBefore);
    EXPECT_EQ (schema(), schemaBefore);
    EXPECT_EQ (statistics(), statisticsBefore);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_files"), 310);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM galaxy_layout"), 310);
    // SQLite ignores a change to foreign_keys inside a transaction, so it has to be on again once
    // the transaction has ended.
    EXPECT_EQ (count ("PRAGMA foreign_keys"), 1);
    // Every removed entry must be back in the index, not only the file rows: 300 hits from the 310
    // files.
    EXPECT_EQ (matches ("gonetune").size(), 300);
    EXPECT_TRUE (fullTextIntact());
}

TEST_F (FolderLibrary, ReorderAndListOrder)
{
    const auto a = addFolder (db, "/M/a", "a");
    const auto b = addFolder (db, "/M/b", "b");
    const auto c = addFolder (db, "/M/c", "c");
    EXPECT_EQ (folderNames(), juce::StringArray ({ "a", "b", "c" }));

    // The unknown id 999 does not make the reorder fail, while an empty list is refused below.
    EXPECT_TRUE (WatchedFolderRows::reorderWatchedFolders (db, { c, a, b, 999 }));
    EXPECT_EQ (folderNames(), juce::StringArray ({ "c", "a", "b" }));
    EXPECT_FALSE (WatchedFolderRows::reorderWatchedFolders (db, {}));

    // Equal positions fall back to the display name, then the path.
    ASSERT_TRUE (db.execute ("UPDATE watched_folders SET display_order = 0, display_name = 'same';"
                             "UPDATE watched_folders SET display_name = 'first' WHERE folder_path = '/M/c'"));
    juce::StringArray paths;
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (db, false))
        paths.add (folder.folderPath);
    // /M/c comes first because "first" sorts before "same"; the other two share a name, so their
    // paths decide.
    EXPECT_EQ (paths, juce::StringArray ({ "/M/c", "/M/a", "/M/b" }));

    ASSERT_TRUE (db.execute ("UPDATE watched_folders SET enabled = 0 WHERE folder_path = '/M/a';"
                             "UPDATE watched_folders SET is_online = NULL WHERE folder_path = '/M/b'"));
    // With /M/a disabled, /M/c and /M/b are left in that order, so index 1 is the row whose
    // is_online is NULL.
    const auto enabled = WatchedFolderRows::getWatchedFolders (db, true);
    ASSERT_EQ (enabled.size(), 2u);
    EXPECT_TRUE (enabled[1].isOnline) << "NULL reads as online";
}

TEST_F (FolderLibrary, FolderFlagsAndCounts)
{
    const auto id = addFolder (db, "/M/Beats");
    addFile (db, id, "/M/Beats/1.mid");
    addFile (db, id, "/M/Beats/2.mid");
    EXPECT_EQ (WatchedFolderRows::getWatchedFolders (db, false)[0].fileCount, 2);

    // The count is stored as given, 7, although the folder has two files. The refresh below counts
    // the rows again and corrects it to 2.
    EXPECT_TRUE (WatchedFolderRows::updateWatchedFolderAfterScan (db, id, 7));
    EXPECT_EQ (count ("SELECT file_count FROM watched_folders"), 7);
    EXPECT_TRUE (WatchedFolderRows::refreshWatchedFolderFileCount (db, id));
    EXPECT_EQ (count ("SELECT file_count FROM watched_folders"), 2);
    // A present-day time in seconds has ten digits, far below this limit, so a value stored in the
    // wrong unit fails here.
    EXPECT_EQ (count ("SELECT last_scan > 1000000000000 FROM watched_folders"), 1) << "milliseconds since 1970";

    EXPECT_TRUE (WatchedFolderRows::setWatchedFolderOnline (db, id, false));
    EXPECT_FALSE (WatchedFolderRows::getWatchedFolders (db, false)[0].isOnline);
    EXPECT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, id, true));
    // An update that finds no row reports false, the same answer as for the invalid id 0.
    EXPECT_FALSE (WatchedFolderRows::setWatchedFolderIsDrum (db, 999, true));
    EXPECT_FALSE (WatchedFolderRows::setWatchedFolderIsDrum (db, 0, true));
    EXPECT_TRUE (WatchedFolderRows::getWatchedFolders (db, false)[0].isDrum);
}

TEST_F (FolderLibrary, DrumAndExcludedSubfolderLists)
{
    const auto id = addFolder (db, "/M/Drums/");
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, id, true));
    EXPECT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, id, "/N/Perc/"));
    EXPECT_TRUE (WatchedFolderRows::addDrumSubfolderPath (db, id, "/N/Perc/")) << "adding twice is harmless";
    EXPECT_FALSE (WatchedFolderRows::addDrumSubfolderPath (db, id, ""));
    EXPECT_FALSE (WatchedFolderRows::addDrumSubfolderPath (db, 0, "/x"));
    EXPECT_EQ (WatchedFolderRows::getDrumSubfolderPathsForFolder (db, id), juce::StringArray ("/N/Perc/"));
    // The list joins the folders flagged as drums with the drum subfolders, and both come without
    // a trailing separator, although the subfolder list above returns its path as it was added.
    EXPECT_EQ (WatchedFolderRows::getDrumFolderPaths (db), juce::StringArray ({ "/M/Drums", "/N/Perc" }));

    EXPECT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, id, "/M/Drums/Old/"));
    EXPECT_FALSE (WatchedFolderRows::addExcludedSubfolder (db, id, "relative/path"));
    const auto all = WatchedFolderRows::getAllExcludedSubfolders (db);
    ASSERT_EQ (all.size(), 1u);
    EXPECT_EQ (all[0].first, id);
    EXPECT_EQ (all[0].second, "/M/Drums/Old");
    EXPECT_TRUE (WatchedFolderRows::removeExcludedSubfolder (db, id, "/M/Drums/Old"));
    // Removing it a second time finds no row and reports false.
    EXPECT_FALSE (WatchedFolderRows::removeExcludedSubfolder (db, id, "/M/Drums/Old"));
    // The path is given with its trailing separator, the form in which it was added.
    EXPECT_TRUE (WatchedFolderRows::removeDrumSubfolderPath (db, id, "/N/Perc/"));
    EXPECT_TRUE (WatchedFolderRows::getAllDrumSubfolderPaths (db).isEmpty());
}

TEST_F (FolderLibrary, PurgeRemovesOnlyTheFolderRowsUnderTheSubfolder)
{
    const auto id = addFolder (db, "/A");
    const auto other = addFolder (db, "/B");
    // In byte order "." comes just before "/" and "0" just after it, so Sub.mid and Sub0.mid are
    // the nearest neighbours of the range under /A/Sub/. A plain prefix match on /A/Sub would take
    // them and Sub2 as well.
    for (auto* path : { "/A/Sub/x.mid", "/A/Sub/deeper/y.mid", "/A/Sub2/z.mid", "/A/Sub.mid", "/A/Sub0.mid" })
        addFile (db, id, path);
    // Lies under the subfolder by path but belongs to the other folder, so the purge has to pass
    // over it.
    addFile (db, other, "/A/Sub/foreign.mid");

    for (auto* subfolder : { "/A/Sub", "/A/Sub/" })
    {
        SCOPED_TRACE (subfolder);
        juce::String cursor;
        // The cursor starts empty and ends at the last path looked at, removed or not. In path
        // order the first pass sees deeper/y.mid, foreign.mid and x.mid, removes two and stops at
        // x.mid. The second sees only foreign.mid, removes nothing and stops there.
        const int removed = WatchedFolderRows::purgeExcludedBlock (db, id, subfolder, cursor);
        if (juce::String (subfolder) == "/A/Sub")
        {
            EXPECT_EQ (removed, 2);
            EXPECT_EQ (cursor, "/A/Sub/x.mid");
        }
        else
        {
            EXPECT_EQ (removed, 0) << "nothing of the folder is left under it";
            EXPECT_EQ (cursor, "/A/Sub/foreign.mid");
        }
    }
    LibraryStatement paths (db.connection(), "SELECT group_concat(file_path, ',') FROM (SELECT file_path FROM midi_files ORDER BY file_path)");
    ASSERT_TRUE (paths.stepRow());
    EXPECT_EQ (paths.columnText (0), "/A/Sub.mid,/A/Sub/foreign.mid,/A/Sub0.mid,/A/Sub2/z.mid");

    juce::String cursor;
    // -1 marks a call that could not run, as opposed to 0 for one that found nothing to remove.
    EXPECT_EQ (WatchedFolderRows::purgeExcludedBlock (db, 0, "/A/Sub", cursor), -1);
    EXPECT_EQ (WatchedFolderRows::purgeExcludedBlock (db, id, "", cursor), -1);
}

TEST_F (FolderLibrary, PurgeMovesItsCursorPastABlockOfOtherFoldersFiles)
{
    const auto id = addFolder (db, "/A");
    const auto other = addFolder (db, "/Other");
    ASSERT_TRUE (db.execute ("BEGIN"));
    // Padding to five digits makes text order the same as number order, from 00000 to 02000, so
    // the cursor's place can be foretold.
    for (int i = 0; i < 2001; ++i)
        addFile (db, other, "/A/Sub/" + juce::String (i).paddedLeft ('0', 5) + ".mid");
    ASSERT_TRUE (db.execute ("COMMIT"));
    addFile (db, id, "/A/Sub/zz.mid");

    juce::String cursor;
    // One block covers 2,000 paths, here 00000 to 01999, all of the other folder. The result is 0
    // although a file to remove still follows, so 0 alone does not mean the purge is done.
    EXPECT_EQ (WatchedFolderRows::purgeExcludedBlock (db, id, "/A/Sub", cursor), 0);
    EXPECT_EQ (cursor, "/A/Sub/01999.mid");
    // Goes on after 01999, passes over 02000 and removes zz.mid, which sorts after the digits.
    EXPECT_EQ (WatchedFolderRows::purgeExcludedBlock (db, id, "/A/Sub", cursor), 1);
    EXPECT_EQ (WatchedFolderRows::purgeExcludedBlock (db, id, "/A/Sub", cursor), 0);
}

TEST_F (FolderLibrary, ParentFolderNamesAndGenreBreakdown)
{
    const auto id = addFolder (db, "/L");
    // Genres are lists separated by semicolons. House appears first, last, alone and in lower
    // case, and also inside the longer name Deep House, which must not match.
    const struct
    {
        const char* folder;
        int files;
        const char* genre;
    } groups[] = {
        { "/L/Five", 5, "House;Pop" }, { "/L/Nine", 9, "house" },      { "/L/One", 1, "Pop;House" },
        { "/L/Deep", 4, "Deep House" }, { "/L/Wild", 3, "Hou_e;H%" },  { "/L/Wild2", 2, "Hou%e" },
    };
    for (const auto& group : groups)
        for (int i = 0; i < group.files; ++i)
            addFile (db, id, juce::String (group.folder) + "/" + juce::String (i) + ".mid", group.genre);

    int names = 0;
    juce::StringArray seen;
    WatchedFolderRows::streamParentFolderNames (db, [&] (const juce::String& name) { ++names; seen.addIfNotAlreadyThere (name); });
    // The callback runs once per file, not per folder: 5 + 9 + 1 + 4 + 3 + 2 = 24.
    EXPECT_EQ (names, 24);
    // Sorted here, so the test does not depend on the order in which the names arrive.
    seen.sort (false);
    EXPECT_EQ (seen.joinIntoString (","), "Deep,Five,Nine,One,Wild,Wild2");

    const auto top = WatchedFolderRows::getGenreFolderBreakdown (db, "House", 2);
    // Folders with the most files come first, and the limit cuts the list after sorting, so /L/One
    // with its single file drops out.
    ASSERT_EQ (top.size(), 2u);
    EXPECT_EQ (top[0], std::make_pair (juce::String ("/L/Nine"), 9));
    EXPECT_EQ (top[1], std::make_pair (juce::String ("/L/Five"), 5));
    EXPECT_EQ (WatchedFolderRows::getGenreFolderBreakdown (db, "House", 10).size(), 3u) << "Deep House is not House";

    // Wildcard characters in a name are plain characters.
    const auto wild = WatchedFolderRows::getGenreFolderBreakdown (db, "Hou_e", 10);
    // Read as a pattern, the underscore would stand for one character of any kind, and the House
    // folders and /L/Wild2 would match too.
    ASSERT_EQ (wild.size(), 1u);
    EXPECT_EQ (wild[0].first, "/L/Wild");
    // As a pattern, H% would match each genre that begins with H.
    EXPECT_EQ (WatchedFolderRows::getGenreFolderBreakdown (db, "H%", 10).size(), 1u);
    EXPECT_TRUE (WatchedFolderRows::getGenreFolderBreakdown (db, "House", 0).empty());
    EXPECT_TRUE (WatchedFolderRows::getGenreFolderBreakdown (db, "", 5).empty());
}

TEST (QuilloDatabaseFolders, ClosedObjectGivesEmptyResults)
{
    // Never opened. The arguments below are valid ones, so each call returns its failure value, be
    // it false, 0, -1 or an empty list, because there is no connection.
    QuilloDatabase db;
    juce::String cursor;
    EXPECT_TRUE (WatchedFolderRows::getWatchedFolders (db, false).empty());
    EXPECT_EQ (WatchedFolderRows::upsertWatchedFolder (db, "/x", "x", false), 0);
    EXPECT_FALSE (WatchedFolderRows::removeWatchedFolder (db, 1));
    EXPECT_FALSE (WatchedFolderRows::reorderWatchedFolders (db, { 1 }));
    EXPECT_FALSE (WatchedFolderRows::setWatchedFolderOnline (db, 1, true));
    EXPECT_FALSE (WatchedFolderRows::addExcludedSubfolder (db, 1, "/x"));
    EXPECT_EQ (WatchedFolderRows::purgeExcludedBlock (db, 1, "/x", cursor), -1);
    EXPECT_TRUE (WatchedFolderRows::getDrumFolderPaths (db).isEmpty());
    EXPECT_TRUE (WatchedFolderRows::getGenreFolderBreakdown (db, "House", 3).empty());
}
