// Drum folder jobs on a real library: the rows they leave, their order, and the files
// under a folder.
#include "master/libraryops/DrumFolders.h"

#include "library/galaxy/GalaxyRows.h"

#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <cstring>

namespace
{
using namespace quillo::test;

class DrumFoldersTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        ops->libraryOpen().owner.genreSnapshot = [] { return GenreManager::MatchSnapshot {}; };
        ops->libraryOpen().owner.setDrumFolderPaths = [this] (const std::vector<juce::String>& paths) { handed = paths; };
        ops->callbacks().onLibraryChanged = [this] { ++changes; };
        ops->libraryOpen().openDatabaseOnMessageThread();
        settle();
        changes = 0;
    }

    quillo::master::DrumFolders& drums() { return ops->drumFolders(); }
    int rows() { return queryText ("SELECT COUNT(*) FROM drum_subfolder_paths").getIntValue(); }

    int changes = 0;
    std::vector<juce::String> handed;
};

TEST_F (DrumFoldersTest, APairAddedTwiceLeavesOneRowAndBothAnnounce)
{
    const auto beats = root.getChildFile ("Beats").getFullPathName();
    drums().addDrumSubfolderPath (folderId, beats);
    drums().addDrumSubfolderPath (folderId, beats);
    settle();
    EXPECT_EQ (rows(), 1);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (handed, (std::vector<juce::String> { beats }));

    drums().removeDrumSubfolderPath (folderId, beats + "/");
    settle();
    EXPECT_EQ (rows(), 1) << "a trailing / names another row";
    EXPECT_EQ (changes, 2) << "a removal that deleted nothing announces nothing";

    drums().setWatchedFolderIsDrum (folderId + 100, true);
    drums().addDrumSubfolderPath (0, beats);
    settle();
    EXPECT_EQ (changes, 2);
    drums().setWatchedFolderIsDrum (folderId, true);
    settle();
    EXPECT_EQ (changes, 3);
    EXPECT_EQ (handed.size(), 2u);
}

// A drum-folder change that took effect brings the drum trait of the files' galaxy
// vectors in line with the drum folders; a change that did nothing leaves them alone.
TEST_F (DrumFoldersTest, AChangeThatTookEffectCorrectsTheDrumTraitOfTheFilesVectors)
{
    const auto id = addLibraryFile ("Beats/a.mid", false);
    // Out of line: the file lies in no drum folder and is not typed as drums.
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (setup, { id, 2, std::vector<float> (32, 1.0f), 0.0f, 0 }));
    const auto drumFlag = [this, id] {
        LibraryStatement query (setup.connection(), "SELECT vector FROM galaxy_vectors WHERE file_id = ?1");
        query.bind (1, id);
        float value = -1.0f;
        if (query.stepRow() && query.columnBytes (0) >= 31 * 4)
            std::memcpy (&value, static_cast<const char*> (query.columnBlob (0)) + 30 * 4, sizeof (value));
        return value;
    };

    drums().removeDrumSubfolderPath (folderId, root.getChildFile ("Beats").getFullPathName());
    drums().setWatchedFolderIsDrum (folderId + 100, true);
    settle();
    EXPECT_EQ (drumFlag(), 1.0f) << "changes that wrote no row re-extract nothing";

    drums().addDrumSubfolderPath (folderId, root.getChildFile ("Fills").getFullPathName());
    settle();
    EXPECT_EQ (drumFlag(), 0.0f);
    EXPECT_EQ (log.countStartingWith ("[Galaxy] Re-extracted 1 vectors for drum folder changes"), 1);

    drums().addDrumSubfolderPath (folderId, root.getChildFile ("Beats").getFullPathName());
    settle();
    EXPECT_EQ (drumFlag(), 1.0f);
}

TEST_F (DrumFoldersTest, QuickChangesRunInOrderAndLeaveTheLastCallsRows)
{
    // Alternating marks of one subfolder; run at once they finish in any order.
    const auto beats = root.getChildFile ("Beats").getFullPathName();
    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < 15; ++i)
        {
            drums().addDrumSubfolderPath (folderId, beats);
            drums().removeDrumSubfolderPath (folderId, beats);
            drums().setWatchedFolderIsDrum (folderId, i % 2 == 0);
        }
        drums().addDrumSubfolderPath (folderId, beats);
        settle();
        EXPECT_EQ (rows(), 1) << "round " << round;
        EXPECT_EQ (queryText ("SELECT is_drum FROM watched_folders WHERE id = " + juce::String (folderId)), "1");
        drums().removeDrumSubfolderPath (folderId, beats);
        settle();
        EXPECT_EQ (rows(), 0) << "round " << round;
    }
}
} // namespace
