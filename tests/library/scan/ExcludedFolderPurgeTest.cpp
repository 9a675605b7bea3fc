/*
 * Exercises the removal of files under excluded subfolders, which works in committed blocks of
 * 2000 rows. The fixture fills two watched folders through one connection, and the checks read the
 * result back through fresh ones, so they see committed data. The tests cover empty exclusions,
 * several blocks, files owned by another watched folder, malformed entries and a stop between
 * blocks.
 */
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"
#include "library/scan/ExcludedFolderPurge.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
class PurgeLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("purge");
        ASSERT_TRUE (db.open (libraryFile));
        music = addFolder (db, "/lib/Music");
        other = addFolder (db, "/lib/Other");
    }

    // Rows written in one transaction, so thousands stay quick.
    void addRows (std::int64_t folderId, const juce::String& folder, const juce::String& stem, int count)
    {
        ASSERT_TRUE (db.execute ("BEGIN"));
        for (int i = 0; i < count; ++i)
        {
            // Five padded digits make path order match number order, so which files share a block
            // is predictable.
            const auto id = addFile (db, folderId, folder + "/" + stem + juce::String (i).paddedLeft ('0', 5) + ".mid");
            ASSERT_GT (id, 0);
            // A vector for each file lets the tests see whether dependent rows go along with the
            // file.
            LibraryBrowse::GalaxyVectorRecord vector { id, 2, std::vector<float> (58, 0.1f), 0.0f, 1 };
            ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, vector));
        }
        ASSERT_TRUE (db.execute ("COMMIT"));
    }

    std::int64_t count (const juce::String& sql) { return RawSqlite (libraryFile).queryInt (sql); }

    juce::File libraryFile;
    QuilloDatabase db;
    std::int64_t music = 0, other = 0;
};
} // namespace

TEST_F (PurgeLibrary, NothingExcludedRemovesNothingAndLogsNothing)
{
    addRows (music, "/lib/Music/Loops", "a", 3);
    ScopedLogCapture log;
    EXPECT_EQ (LibraryScan::purgeExcludedFolders (db, {}), 0);
    // An exclusion that matches no file must behave like having none: a result of 0 and no log
    // line.
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, music, "/lib/Music/Empty"));
    EXPECT_EQ (LibraryScan::purgeExcludedFolders (db, {}), 0);
    EXPECT_EQ (log.countStartingWith ("excluded folder purge"), 0);
}

TEST_F (PurgeLibrary, BlocksOfTwoThousandRemoveEveryFileAndWhatHangsOffIt)
{
    addRows (music, "/lib/Music/Loops", "a", 4500);
    addRows (music, "/lib/Music/Loops2", "b", 3);
    // 4500 files take blocks of 2000, 2000 and 500. The excluded path's closing slash must not
    // stop the match, and Loops2, which merely starts with the same letters, must keep its 3
    // files.
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, music, "/lib/Music/Loops/"));
    ScopedLogCapture log;
    EXPECT_EQ (LibraryScan::purgeExcludedFolders (db, {}), 4500);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_files"), 3);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM galaxy_vectors"), 3);
    // The folder's stored file count has to follow the purge, not just the file rows.
    EXPECT_EQ (count ("SELECT file_count FROM watched_folders WHERE id = " + juce::String (music)), 3);
    EXPECT_EQ (log.countStartingWith ("excluded folder purge: rows=4500 ms="), 1);
}

TEST_F (PurgeLibrary, ABlockOfAnotherFoldersFilesDoesNotEndTheEntry)
{
    // The nested watched folder's files sort first and fill a whole block.
    addRows (other, "/lib/Music/Loops", "a", 2500);
    addRows (music, "/lib/Music/Loops", "b", 10);
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, music, "/lib/Music/Loops"));
    // The first 2000 paths all belong to the other watched folder, so that block deletes nothing.
    // Taking an empty block as the end of the entry would leave the 10 files behind it; the other
    // folder's 2500 must survive.
    EXPECT_EQ (LibraryScan::purgeExcludedFolders (db, {}), 10);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = " + juce::String (other)), 2500);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = " + juce::String (music)), 0);
}

TEST_F (PurgeLibrary, AMalformedExcludedRowIsSkippedAndLogged)
{
    addRows (music, "/lib/Music/Loops", "a", 4);
    addRows (music, "/lib/Music/Keep", "k", 2);
    RawSqlite raw (libraryFile);
    // Written directly to the table to get an entry with an empty path, and below one with folder
    // id 0. Both are skipped, so Keep stays, and the valid entry after them is still carried out.
    ASSERT_TRUE (raw.exec ("INSERT INTO excluded_subfolder_paths (watched_folder_id, subfolder_path) VALUES ("
                           + juce::String (music) + ", '')"));
    ASSERT_TRUE (raw.exec ("INSERT INTO excluded_subfolder_paths (watched_folder_id, subfolder_path) VALUES (0, '/lib/Music/Keep')"));
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, music, "/lib/Music/Loops"));
    ScopedLogCapture log;
    EXPECT_EQ (LibraryScan::purgeExcludedFolders (db, {}), 4);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_files"), 2);
    EXPECT_TRUE (log.contains ("excluded folder purge: skipped malformed entry folder=" + juce::String (music) + " path=''"));
    EXPECT_TRUE (log.contains ("excluded folder purge: skipped malformed entry folder=0 path='/lib/Music/Keep'"));
}

TEST_F (PurgeLibrary, AStopBetweenBlocksKeepsTheCommittedBlocks)
{
    addRows (music, "/lib/Music/Loops", "a", 4500);
    ASSERT_TRUE (WatchedFolderRows::addExcludedSubfolder (db, music, "/lib/Music/Loops"));
    int asked = 0;
    // The stop callback answers no the first time and yes the second, so one block is removed. The
    // result is then -1, not the number removed so far.
    EXPECT_EQ (LibraryScan::purgeExcludedFolders (db, [&asked] { return ++asked > 1; }), -1);
    // 4500 less the one committed block of 2000.
    EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_files"), 2500);
}
