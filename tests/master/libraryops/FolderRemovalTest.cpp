// Removing a watched folder and excluding subfolders on a real library: exactly
// the folder's rows go, a failing statement rolls everything back, and a change
// that wrote rows raises the library change signal.
#include "master/libraryops/FolderRemoval.h"

#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/TestHome.h"

namespace
{
using namespace quillo::test;

// Tables with rows per file. SetUp writes one row per file into each, so a count of 3 means
// untouched and a count of 1 means that the two files of the first folder are gone.
const char* const dependentTables[] = { "galaxy_layout", "galaxy_vectors", "midi_fingerprints", "collection_membership" };

// Builds a library with two watched folders, two files in the first and one in the second, so that
// a test can tell the removed rows from those that must stay.
class FolderRemovalTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        // The membership rows below use collection_ref 1, so this key has to be there first.
        ASSERT_TRUE (setup.execute ("INSERT INTO collection_keys (collection_key) VALUES ('c')"));
        other = TestHome::folder().getChildFile ("Music/Other");
        ASSERT_TRUE (other.createDirectory());
        otherId = addFolder (setup, other.getFullPathName());
        // The first folder gets a file at its top and one in a subfolder, the second gets a single
        // file. Removing the first must therefore leave exactly one file.
        for (const auto& [folder, path] : { std::pair { folderId, root.getChildFile ("a.mid") },
                                            std::pair { folderId, root.getChildFile ("Sub/b.mid") },
                                            std::pair { otherId, other.getChildFile ("c.mid") } })
        {
            const auto id = addFile (setup, folder, path.getFullPathName());
            const auto f = juce::String (id);
            for (const auto& sql : { "INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (" + f + ", 1, 0, 0)",
                                     "INSERT INTO galaxy_vectors (file_id, vector) VALUES (" + f + ", x'00')",
                                     "INSERT INTO midi_fingerprints (file_id) VALUES (" + f + ")",
                                     "INSERT INTO collection_membership (collection_ref, file_id) VALUES (1, " + f + ")" })
                ASSERT_TRUE (setup.execute (sql.toRawUTF8())) << sql;
        }
        // Both subfolder tables get one row per folder, with the folder id in the path, as in
        // '/x1' for id 1, so the rows of the two folders differ.
        for (const auto* table : { "drum_subfolder_paths", "excluded_subfolder_paths" })
            for (const auto id : { folderId, otherId })
                ASSERT_TRUE (setup.execute ((juce::String ("INSERT INTO ") + table + " (watched_folder_id, subfolder_path) VALUES ("
                                             + juce::String (id) + ", '/x" + juce::String (id) + "')")
                                                .toRawUTF8()));
        // The rows are written before ops opens the library, so it starts with both folders
        // already in place.
        prepareOpen();
        ops->callbacks().onLibraryChanged = [this] { ++changes; };
        ops->libraryOpen().openDatabaseOnMessageThread();
        settle();
        changes = 0;
    }

    // Takes whatever may follow FROM, so a caller can pass a bare table name or a table with a
    // WHERE clause.
    int count (const juce::String& sql) { return queryText ("SELECT COUNT(*) FROM " + sql).getIntValue(); }

    juce::File other;
    std::int64_t otherId = 0;
    int changes = 0;
};

TEST_F (FolderRemovalTest, RemovesExactlyTheFoldersRowsInAllEightTables)
{
    ASSERT_TRUE (ops->removal().removeWatchedFolder (folderId));
    for (const auto* table : dependentTables)
        EXPECT_EQ (count (table), 1) << table;
    EXPECT_EQ (count ("midi_files"), 1);
    // The total alone would also be 1 if the wrong rows had gone; this shows that the file left
    // over belongs to the other folder.
    EXPECT_EQ (count ("midi_files WHERE watched_folder_id = " + juce::String (otherId)), 1);
    EXPECT_EQ (count ("drum_subfolder_paths"), 1);
    EXPECT_EQ (count ("excluded_subfolder_paths"), 1);
    EXPECT_EQ (count ("watched_folders"), 1);
    EXPECT_TRUE (log.contains ("folder remove: " + root.getFullPathName()));
    // At least one signal is required, not exactly one, so the test does not depend on how often a
    // removal announces itself.
    EXPECT_GE (changes, 1) << "other windows and the galaxy index follow the removal";

    changes = 0;
    // A removal that finds no folder row returns false and raises no signal, so calling it twice
    // does no harm to the other windows.
    EXPECT_FALSE (ops->removal().removeWatchedFolder (folderId)) << "already gone";
    EXPECT_FALSE (ops->removal().removeWatchedFolder (0));
    EXPECT_EQ (changes, 0);
}

TEST_F (FolderRemovalTest, AFailingStatementRollsBackAndNamesItsStep)
{
    // The trigger makes the delete on midi_files fail. It fires per deleted row, so it needs the
    // two files that SetUp gave this folder.
    ASSERT_TRUE (setup.execute ("CREATE TRIGGER refuse BEFORE DELETE ON midi_files BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE (ops->removal().removeWatchedFolder (folderId));
    EXPECT_EQ (log.countStartingWith ("DB watched folder remove failed at step 4: "), 1);
    // The steps before the failing one have already run inside the transaction, so full counts of
    // 3 here show the rollback and not merely an early exit.
    for (const auto* table : dependentTables)
        EXPECT_EQ (count (table), 3) << table << " rolled back";
    EXPECT_EQ (count ("watched_folders"), 2);
    // Nothing was written in the end, so nothing may be announced.
    EXPECT_EQ (changes, 0);
}

TEST_F (FolderRemovalTest, ExcludesOnlySubfoldersOfWatchedFolders)
{
    const auto sub = root.getChildFile ("Sub").getFullPathName();
    const std::vector<juce::String> paths { sub, "", root.getFullPathName(), "/nowhere/else" };
    // The return value is the number of subfolders written, not the number of paths passed in:
    // four go in and one is counted.
    EXPECT_EQ (ops->removal().excludeSubfolders (paths), 1) << "the root itself and outside paths are not written";
    EXPECT_EQ (count ("excluded_subfolder_paths WHERE subfolder_path = '" + sub + "'"), 1);
    // The exclusions that the open library holds must follow the database, or the two would
    // disagree until the library is opened again.
    EXPECT_EQ (ops->libraryOpen().getExcludedSubfolders().at (folderId).count (sub), 1u);
    EXPECT_TRUE (log.contains ("folder exclude: 1 subfolders"));
    EXPECT_GE (changes, 1);

    changes = 0;
    // With no path accepted the call writes no row, returns 0 and must leave the change signal
    // alone.
    EXPECT_EQ (ops->removal().excludeSubfolders ({ "/nowhere/else" }), 0);
    EXPECT_EQ (changes, 0);
}

TEST_F (FolderRemovalTest, OffTheMessageThreadNothingHappens)
{
    // Both variables start with values that a refused call cannot return, so the checks below
    // prove that the calls ran and gave their answers.
    bool removed = true;
    int excluded = -1;
    // The lambda fills these locals by reference, and they are read right after offThread returns.
    offThread ([&] {
        removed = ops->removal().removeWatchedFolder (folderId);
        excluded = ops->removal().excludeSubfolders ({ root.getChildFile ("Sub").getFullPathName() });
    });
    EXPECT_FALSE (removed);
    EXPECT_EQ (excluded, 0);
    EXPECT_TRUE (log.contains ("removeWatchedFolder skipped: not on message thread"));
    EXPECT_TRUE (log.contains ("excludeSubfolders skipped: not on message thread"));
    // Both folders are still listed, so the refusal came before any row was deleted.
    EXPECT_EQ (count ("watched_folders"), 2);
}
} // namespace
