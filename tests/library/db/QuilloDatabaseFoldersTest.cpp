#include "library/db/QuilloDatabase.h"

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

    int count (const char* sql)
    {
        QuilloDatabase::Statement query (db.connection(), sql);
        return query.stepRow() ? query.columnInt (0) : -1;
    }

    juce::StringArray folderNames (bool enabledOnly = false)
    {
        juce::StringArray names;
        for (const auto& folder : db.getWatchedFolders (enabledOnly))
            names.add (folder.displayName);
        return names;
    }

    QuilloDatabase db;
};
} // namespace

TEST_F (FolderLibrary, UpsertKeepsAnExistingFolderAsItIs)
{
    const auto first = db.upsertWatchedFolder ("/M/One", "One", false);
    ASSERT_GT (first, 0);
    EXPECT_EQ (db.upsertWatchedFolder ("/M/One", "Renamed", true), first);
    EXPECT_EQ (db.upsertWatchedFolder ("", "Empty", false), 0);

    const auto folders = db.getWatchedFolders (false);
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (folders[0].displayName, "One");
    EXPECT_FALSE (folders[0].isDrum);
    EXPECT_EQ (count ("SELECT display_order FROM watched_folders"), 0);
}

TEST_F (FolderLibrary, RemovingAFolderRemovesItsRowsEverywhereButNoOtherFolders)
{
    const auto gone = addFolder (db, "/M/Gone");
    const auto kept = addFolder (db, "/M/Kept");
    const auto goneFile = addFile (db, gone, "/M/Gone/a.mid");
    const auto keptFile = addFile (db, kept, "/M/Kept/b.mid");
    for (const auto file : { goneFile, keptFile })
    {
        ASSERT_TRUE (db.storeFingerprint ({ file, 2, {}, { 1.0f }, {}, 0, 128 }));
        ASSERT_TRUE (db.storeGalaxyVector ({ file, 2, { 1.0f, 2.0f }, 0.0f, 1 }));
        ASSERT_TRUE (db.storeGalaxyLayoutBatch ({ quillo::test::layoutPoint (file, 0.0f, 0.0f) }));
    }
    ASSERT_TRUE (db.execute ("INSERT INTO collection_keys (collection_key) VALUES ('c');"
                             "INSERT INTO collection_membership (collection_ref, file_id) VALUES (1, 1), (1, 2)"));
    ASSERT_TRUE (db.addDrumSubfolderPath (gone, "/M/Gone/Kicks"));
    ASSERT_TRUE (db.addExcludedSubfolder (gone, "/M/Gone/Old/"));
    EXPECT_EQ (db.getExcludedSubfoldersForFolder (gone), juce::StringArray ("/M/Gone/Old"));

    // Without foreign keys the removal must still reach every table itself.
    ASSERT_TRUE (db.execute ("PRAGMA foreign_keys=OFF"));
    EXPECT_TRUE (db.removeWatchedFolder (gone));
    for (auto* table : { "midi_files", "midi_fingerprints", "galaxy_vectors", "galaxy_layout", "collection_membership" })
    {
        const auto sql = juce::String ("SELECT COUNT(*) FROM ") + table;
        EXPECT_EQ (count (sql.toRawUTF8()), 1) << table;
    }
    EXPECT_EQ (count ("SELECT COUNT(*) FROM drum_subfolder_paths") + count ("SELECT COUNT(*) FROM excluded_subfolder_paths"), 0);
    EXPECT_EQ (folderNames(), juce::StringArray ("Kept"));
    EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));

    EXPECT_FALSE (db.removeWatchedFolder (gone)) << "an id that no longer exists commits and reports false";
    EXPECT_FALSE (db.removeWatchedFolder (0));
}

TEST_F (FolderLibrary, ReorderAndListOrder)
{
    const auto a = addFolder (db, "/M/a", "a");
    const auto b = addFolder (db, "/M/b", "b");
    const auto c = addFolder (db, "/M/c", "c");
    EXPECT_EQ (folderNames(), juce::StringArray ({ "a", "b", "c" }));

    EXPECT_TRUE (db.reorderWatchedFolders ({ c, a, b, 999 }));
    EXPECT_EQ (folderNames(), juce::StringArray ({ "c", "a", "b" }));
    EXPECT_FALSE (db.reorderWatchedFolders ({}));

    // Equal positions fall back to the display name, then the path.
    ASSERT_TRUE (db.execute ("UPDATE watched_folders SET display_order = 0, display_name = 'same';"
                             "UPDATE watched_folders SET display_name = 'first' WHERE folder_path = '/M/c'"));
    juce::StringArray paths;
    for (const auto& folder : db.getWatchedFolders (false))
        paths.add (folder.folderPath);
    EXPECT_EQ (paths, juce::StringArray ({ "/M/c", "/M/a", "/M/b" }));

    ASSERT_TRUE (db.execute ("UPDATE watched_folders SET enabled = 0 WHERE folder_path = '/M/a';"
                             "UPDATE watched_folders SET is_online = NULL WHERE folder_path = '/M/b'"));
    const auto enabled = db.getWatchedFolders (true);
    ASSERT_EQ (enabled.size(), 2u);
    EXPECT_TRUE (enabled[1].isOnline) << "NULL reads as online";
}

TEST_F (FolderLibrary, FolderFlagsAndCounts)
{
    const auto id = addFolder (db, "/M/Beats");
    addFile (db, id, "/M/Beats/1.mid");
    addFile (db, id, "/M/Beats/2.mid");
    EXPECT_EQ (db.getWatchedFolders (false)[0].fileCount, 2);

    EXPECT_TRUE (db.updateWatchedFolderAfterScan (id, 7));
    EXPECT_EQ (count ("SELECT file_count FROM watched_folders"), 7);
    EXPECT_TRUE (db.refreshWatchedFolderFileCount (id));
    EXPECT_EQ (count ("SELECT file_count FROM watched_folders"), 2);
    EXPECT_EQ (count ("SELECT last_scan > 1000000000000 FROM watched_folders"), 1) << "milliseconds since 1970";

    EXPECT_TRUE (db.setWatchedFolderOnline (id, false));
    EXPECT_FALSE (db.getWatchedFolders (false)[0].isOnline);
    EXPECT_TRUE (db.setWatchedFolderIsDrum (id, true));
    EXPECT_FALSE (db.setWatchedFolderIsDrum (999, true));
    EXPECT_FALSE (db.setWatchedFolderIsDrum (0, true));
    EXPECT_TRUE (db.getWatchedFolders (false)[0].isDrum);
}

TEST_F (FolderLibrary, DrumAndExcludedSubfolderLists)
{
    const auto id = addFolder (db, "/M/Drums/");
    ASSERT_TRUE (db.setWatchedFolderIsDrum (id, true));
    EXPECT_TRUE (db.addDrumSubfolderPath (id, "/N/Perc/"));
    EXPECT_TRUE (db.addDrumSubfolderPath (id, "/N/Perc/")) << "adding twice is harmless";
    EXPECT_FALSE (db.addDrumSubfolderPath (id, ""));
    EXPECT_FALSE (db.addDrumSubfolderPath (0, "/x"));
    EXPECT_EQ (db.getDrumSubfolderPathsForFolder (id), juce::StringArray ("/N/Perc/"));
    EXPECT_EQ (db.getDrumFolderPaths(), juce::StringArray ({ "/M/Drums", "/N/Perc" }));

    EXPECT_TRUE (db.addExcludedSubfolder (id, "/M/Drums/Old/"));
    EXPECT_FALSE (db.addExcludedSubfolder (id, "relative/path"));
    const auto all = db.getAllExcludedSubfolders();
    ASSERT_EQ (all.size(), 1u);
    EXPECT_EQ (all[0].first, id);
    EXPECT_EQ (all[0].second, "/M/Drums/Old");
    EXPECT_TRUE (db.removeExcludedSubfolder (id, "/M/Drums/Old"));
    EXPECT_FALSE (db.removeExcludedSubfolder (id, "/M/Drums/Old"));
    EXPECT_TRUE (db.removeDrumSubfolderPath (id, "/N/Perc/"));
    EXPECT_TRUE (db.getAllDrumSubfolderPaths().isEmpty());
}

TEST_F (FolderLibrary, PurgeRemovesOnlyTheFolderRowsUnderTheSubfolder)
{
    const auto id = addFolder (db, "/A");
    const auto other = addFolder (db, "/B");
    for (auto* path : { "/A/Sub/x.mid", "/A/Sub/deeper/y.mid", "/A/Sub2/z.mid", "/A/Sub.mid", "/A/Sub0.mid" })
        addFile (db, id, path);
    addFile (db, other, "/A/Sub/foreign.mid");

    for (auto* subfolder : { "/A/Sub", "/A/Sub/" })
    {
        SCOPED_TRACE (subfolder);
        juce::String cursor;
        const int removed = db.purgeExcludedBlock (id, subfolder, cursor);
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
    QuilloDatabase::Statement paths (db.connection(), "SELECT group_concat(file_path, ',') FROM (SELECT file_path FROM midi_files ORDER BY file_path)");
    ASSERT_TRUE (paths.stepRow());
    EXPECT_EQ (paths.columnText (0), "/A/Sub.mid,/A/Sub/foreign.mid,/A/Sub0.mid,/A/Sub2/z.mid");

    juce::String cursor;
    EXPECT_EQ (db.purgeExcludedBlock (0, "/A/Sub", cursor), -1);
    EXPECT_EQ (db.purgeExcludedBlock (id, "", cursor), -1);
}

TEST_F (FolderLibrary, PurgeMovesItsCursorPastABlockOfOtherFoldersFiles)
{
    const auto id = addFolder (db, "/A");
    const auto other = addFolder (db, "/Other");
    ASSERT_TRUE (db.execute ("BEGIN"));
    for (int i = 0; i < 2001; ++i)
        addFile (db, other, "/A/Sub/" + juce::String (i).paddedLeft ('0', 5) + ".mid");
    ASSERT_TRUE (db.execute ("COMMIT"));
    addFile (db, id, "/A/Sub/zz.mid");

    juce::String cursor;
    EXPECT_EQ (db.purgeExcludedBlock (id, "/A/Sub", cursor), 0);
    EXPECT_EQ (cursor, "/A/Sub/01999.mid");
    EXPECT_EQ (db.purgeExcludedBlock (id, "/A/Sub", cursor), 1);
    EXPECT_EQ (db.purgeExcludedBlock (id, "/A/Sub", cursor), 0);
}

TEST_F (FolderLibrary, ParentFolderNamesAndGenreBreakdown)
{
    const auto id = addFolder (db, "/L");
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
    db.streamParentFolderNames ([&] (const juce::String& name) { ++names; seen.addIfNotAlreadyThere (name); });
    EXPECT_EQ (names, 24);
    seen.sort (false);
    EXPECT_EQ (seen.joinIntoString (","), "Deep,Five,Nine,One,Wild,Wild2");

    const auto top = db.getGenreFolderBreakdown ("House", 2);
    ASSERT_EQ (top.size(), 2u);
    EXPECT_EQ (top[0], std::make_pair (juce::String ("/L/Nine"), 9));
    EXPECT_EQ (top[1], std::make_pair (juce::String ("/L/Five"), 5));
    EXPECT_EQ (db.getGenreFolderBreakdown ("House", 10).size(), 3u) << "Deep House is not House";

    // Wildcard characters in a name are plain characters.
    const auto wild = db.getGenreFolderBreakdown ("Hou_e", 10);
    ASSERT_EQ (wild.size(), 1u);
    EXPECT_EQ (wild[0].first, "/L/Wild");
    EXPECT_EQ (db.getGenreFolderBreakdown ("H%", 10).size(), 1u);
    EXPECT_TRUE (db.getGenreFolderBreakdown ("House", 0).empty());
    EXPECT_TRUE (db.getGenreFolderBreakdown ("", 5).empty());
}

TEST (QuilloDatabaseFolders, ClosedObjectGivesEmptyResults)
{
    QuilloDatabase db;
    juce::String cursor;
    EXPECT_TRUE (db.getWatchedFolders (false).empty());
    EXPECT_EQ (db.upsertWatchedFolder ("/x", "x", false), 0);
    EXPECT_FALSE (db.removeWatchedFolder (1));
    EXPECT_FALSE (db.reorderWatchedFolders ({ 1 }));
    EXPECT_FALSE (db.setWatchedFolderOnline (1, true));
    EXPECT_FALSE (db.addExcludedSubfolder (1, "/x"));
    EXPECT_EQ (db.purgeExcludedBlock (1, "/x", cursor), -1);
    EXPECT_TRUE (db.getDrumFolderPaths().isEmpty());
    EXPECT_TRUE (db.getGenreFolderBreakdown ("House", 3).empty());
}
