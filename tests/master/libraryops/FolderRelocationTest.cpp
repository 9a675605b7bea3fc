// Folder relocation on a real library: the probe's samples, the maintenance claim and
// a state-file rewrite that fails after the library moved.
#include "master/libraryops/FolderRelocation.h"

#include "app/paths/PathProvider.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/TestHome.h"

#include <optional>

namespace
{
using namespace quillo::test;
using quillo::master::RelocateFoldersResult;
using quillo::master::RelocateProbeOutcome;

// Opens the library through ops and turns the two asynchronous relocation calls into blocking
// ones, so that a test can check a result straight after asking for it.
class FolderRelocationTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since ops, root and folderId are used from here on.
        LibraryOpsTest::SetUp();
        prepareOpen();
        ops->callbacks().onLibraryChanged = [this] { ++changes; };
        ops->libraryOpen().openDatabaseOnMessageThread();
        settle();
        // The counter is cleared once the open has settled, so a test sees just the changes that
        // its own calls announce.
        changes = 0;
        // The path is named but not created: a test that needs the target folder on disk creates
        // it itself.
        moved = TestHome::folder().getChildFile ("Moved");
    }

    // Pumps messages until the completion has filled the optional. If it does not come in time the
    // expectation fails and a default outcome is returned, so the caller can go on comparing
    // fields.
    RelocateProbeOutcome probe (std::int64_t id, int limit)
    {
        std::optional<RelocateProbeOutcome> outcome;
        ops->relocation().probeRelocateAsync (id, moved.getFullPathName(), limit, [&] (RelocateProbeOutcome o) { outcome = o; });
        EXPECT_TRUE (pumpUntil ([&] { return outcome.has_value(); }));
        return outcome.value_or (RelocateProbeOutcome {});
    }

    // Moves the one watched folder from root to moved and waits like probe(). The entry carries
    // the id together with the old and the new path.
    RelocateFoldersResult relocate()
    {
        std::optional<RelocateFoldersResult> result;
        ops->relocation().relocateFoldersAsync ({ { folderId, root.getFullPathName(), moved.getFullPathName() } },
                                                [&] (RelocateFoldersResult r) { result = r; });
        EXPECT_TRUE (pumpUntil ([&] { return result.has_value(); }));
        return result.value_or (RelocateFoldersResult {});
    }

    juce::File moved;
    int changes = 0;
};

TEST_F (FolderRelocationTest, TheProbeSpreadsItsSamplesOverTheFolder)
{
    juce::StringArray names;
    // One transaction around the 1000 inserts spares a commit for each row.
    ASSERT_TRUE (setup.execute ("BEGIN"));
    for (int i = 0; i < 1000; ++i)
    {
        names.add ("f" + juce::String (i) + ".mid");
        addLibraryFile (names[names.size() - 1], false);
    }
    ASSERT_TRUE (setup.execute ("COMMIT"));
    ASSERT_TRUE (moved.createDirectory());
    // Creates 20 of the 1000 files, f0, f50 and so on up to f950. With a limit of 20 the even
    // spacing is 1000 / 20 = 50, so an evenly spread probe meets a file each time, while one that
    // took the first 20 rows would find just f0.
    for (int i = 0; i < 1000; i += 50)
        ASSERT_TRUE (moved.getChildFile (names[i]).replaceWithText ("x"));
    ASSERT_TRUE (moved.getChildFile (names[1]).createDirectory()) << "a folder of the same name is not found";

    const auto sampled = probe (folderId, 20);
    EXPECT_TRUE (sampled.ok);
    EXPECT_EQ (sampled.sampled, 20);
    EXPECT_EQ (sampled.found, 20) << "the samples sit at offsets 0, 50 ... 950";
    EXPECT_EQ (sampled.total, 1000);

    // An id that no folder has is not an error: the probe still answers ok, with all three counts
    // at zero.
    const auto none = probe (folderId + 77, 20);
    EXPECT_TRUE (none.ok);
    EXPECT_EQ (none.sampled + none.found + none.total, 0);
}

// A library whose rows cannot be sampled (an old one without relative paths) tells the
// sidebar nothing: no counts at all, rather than samples it never looked at.
TEST_F (FolderRelocationTest, AProbeThatCannotReadItsSamplesReportsNoCounts)
{
    addLibraryFile ("a.mid", false);
    // The row added above is still in the table, so a total of 0 shows that the counts are
    // withheld and not that the folder is empty.
    ASSERT_TRUE (setup.execute ("ALTER TABLE midi_files DROP COLUMN relative_path"));
    const auto outcome = probe (folderId, 20);
    EXPECT_TRUE (outcome.ok);
    EXPECT_EQ (outcome.sampled, 0);
    EXPECT_EQ (outcome.found, 0);
    EXPECT_EQ (outcome.total, 0);
}

TEST_F (FolderRelocationTest, AnotherLiveDoruvusTokenRefusesAtOnce)
{
    // The other session is registered before its token claims maintenance, and the slot stays in
    // scope until the end of the test.
    auto slot = registry->registerMaster ("other-session", "token-B");
    ASSERT_TRUE (registry->tryClaimMaintenance ("token-B"));
    // The count is shared by all library workers of the process, so the tests compare it before
    // and after instead of expecting a fixed value.
    const int launched = quillo::master::LibraryWorkers::launchedCount();
    const auto result = relocate();
    EXPECT_EQ (result.reason, "maintenance-busy");
    EXPECT_EQ (result.detail, "library is temporarily locked by maintenance, please retry");
    EXPECT_EQ (quillo::master::LibraryWorkers::launchedCount(), launched) << "no worker starts";
    registry->releaseMaintenance ("token-B");
    juce::ignoreUnused (slot);
}

TEST_F (FolderRelocationTest, AFailedStateFileRewriteLeavesTheLibraryMovedAndReportsItsCode)
{
    addLibraryFile ("a.mid");
    ASSERT_TRUE (moved.createDirectory());
    // Text that is no valid JSON makes the rewrite of this state file fail at parsing, which
    // happens after the rows have moved.
    ASSERT_TRUE (PathProvider::forUser().dataFolder.getChildFile ("loop_regions.json").replaceWithText ("{ not json"));
    const int launched = quillo::master::LibraryWorkers::launchedCount();
    const auto result = relocate();
    EXPECT_EQ (quillo::master::LibraryWorkers::launchedCount() - launched, 1) << "a tracked library worker";
    // The result carries both halves: ok is false because of the state file, while movedFiles
    // still counts the one row that was moved.
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.reason, "loop-regions-parse-failed");
    EXPECT_EQ (result.movedFiles, 1);
    EXPECT_EQ (changes, 1) << "the move is announced all the same";
    EXPECT_EQ (queryText ("SELECT folder_path FROM watched_folders WHERE id = " + juce::String (folderId)), moved.getFullPathName());
    EXPECT_EQ (log.countStartingWith ("Relocate storage update failed: loop-regions-parse-failed"), 1);
    // A different token can claim maintenance again, so the claim is given back on the failure
    // path too. Otherwise later maintenance would stay locked out.
    EXPECT_TRUE (registry->tryClaimMaintenance ("token-C")) << "the completion released the token";
}
} // namespace
