// The folder-name count behind the genre wizard and the folder suggestions: one count
// per parent-folder name across library folders, the file total, and an unopenable library.
#include "master/libraryops/GenreFolderScan.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

TEST (GenreFolderScanTest, CountsFilesPerParentFolderNameAndAnUnopenableLibraryGivesNothing)
{
    const auto file = quillo::test::freshLibraryFile ("folder-scan.db");
    {
        // The inner block closes this connection before scan() opens the library from its path.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        const auto a = quillo::test::addFolder (db, "/a");
        const auto b = quillo::test::addFolder (db, "/b");
        for (int i = 0; i < 3; ++i)
            quillo::test::addFile (db, a, "/a/Hip Hop/x" + juce::String (i) + ".mid");
        // Just the direct parent folder counts. This file adds to "Hip Hop", not to "Packs", and
        // joins the three from the other library folder: 3 + 1 = 4. With the one in "Packs" the
        // total is 5.
        quillo::test::addFile (db, b, "/b/Packs/Hip Hop/y.mid");
        quillo::test::addFile (db, b, "/b/Packs/z.mid");
    }
    const auto result = quillo::master::GenreFolderScan::scan (file);
    EXPECT_TRUE (result.opened);
    EXPECT_EQ (result.totalFiles, 5);
    EXPECT_EQ (result.counts, (std::map<juce::String, int> { { "Hip Hop", 4 }, { "Packs", 1 } }));

    // A directory cannot be opened as a database, which must give opened as false and no counts.
    const auto none = quillo::master::GenreFolderScan::scan (file.getParentDirectory()); // a folder
    EXPECT_FALSE (none.opened);
    EXPECT_TRUE (none.counts.empty());
    EXPECT_EQ (none.totalFiles, 0);

    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    ASSERT_TRUE (db.execute ("DELETE FROM midi_files"));
    // An empty library also has no counts but reports opened as true, so a caller can tell it from
    // one that could not be read.
    const auto empty = quillo::master::GenreFolderScan::scan (file);
    EXPECT_TRUE (empty.opened);
    EXPECT_TRUE (empty.counts.empty());
}
