/*
 * Checks how drum folders and drum subfolders become path prefixes, and how a file path is tested
 * against them.
 */
#include "library/db/WatchedFolderRows.h"
#include "library/scan/DrumPathPrefixes.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;

TEST (DrumPathPrefixes, PrefixesEndInOneSlashAndKeepDuplicates)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("drums")));
    const auto drums = addFolder (db, "/lib/Drums");
    addFolder (db, "/lib/Melodic");
    ASSERT_TRUE (WatchedFolderRows::setWatchedFolderIsDrum (db, drums, true));
    RawSqlite raw (db.getDatabaseFile());
    // The doubled slash is cut to one, so this row yields the same prefix as its watched folder
    // and the list holds it twice.
    ASSERT_TRUE (raw.exec ("INSERT INTO drum_subfolder_paths (watched_folder_id, subfolder_path) VALUES ("
                           + juce::String (drums) + ", '/lib/Drums//')"));

    const auto prefixes = LibraryScan::buildDrumPathPrefixes (db);
    EXPECT_EQ (prefixes, juce::StringArray ({ "/lib/Drums/", "/lib/Drums/" }));
    EXPECT_TRUE (LibraryScan::isInDrumFolder ("/lib/Drums/kick.mid", prefixes));
    // The closing slash of the prefix is what keeps a sibling folder with a longer name from
    // matching.
    EXPECT_FALSE (LibraryScan::isInDrumFolder ("/lib/DrumsExtra/kick.mid", prefixes));
    EXPECT_EQ (LibraryScan::drumPathPrefix ("/"), "");
    EXPECT_EQ (LibraryScan::drumPathPrefix (""), "");
}
