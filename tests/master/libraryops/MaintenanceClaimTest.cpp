// The maintenance token between two processes on one library: another live Doruvu
// holding it refuses this one's maintenance work, and its death hands the token over.
#include "master/libraryops/FolderRelocation.h"
#include "master/libraryops/WatchedFolders.h"

#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/TestHome.h"

#include <optional>

namespace
{
using namespace quillo::test;

// A child process registers in the shared session registry and takes the maintenance token, while
// this process tries maintenance work against the same library. SetUp() opens the library first,
// since the jobs under test need it open. The test then walks one sequence: refusal while the
// holder lives, takeover after it is killed, and release when a relocation ends. Each stage
// depends on the token state the previous one left.
class MaintenanceClaimTest : public LibraryOpsTest
{
protected:
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        prepareOpen();
        ops->libraryOpen().openDatabaseOnMessageThread();
        settle();
    }

    // A Doruvu in a process of its own that took the token.
    ::testing::AssertionResult startHolder()
    {
        if (! holder.start (registryChildTest, "master",
                            { "QUILLO_TEST_SESSION=holder-session", "QUILLO_TEST_OWNER=holder-owner", "QUILLO_TEST_MAINTENANCE=1" }))
            return ::testing::AssertionFailure() << "the child did not start";
        const auto reply = holder.nextReply (20s).value_or ("");
        // rfind with position 0 is a starts-with test. A timeout becomes an empty reply, so it
        // fails here too.
        if (reply.rfind ("registered ", 0) != 0)
            return ::testing::AssertionFailure() << "the child said " << reply;
        return ::testing::AssertionSuccess();
    }

    juce::String holderToken() const { return SessionRegistry::readStr (registry->layout()->tail.maintenanceHolderToken); }

    quillo::master::RelocateFoldersResult relocate()
    {
        const auto moved = TestHome::folder().getChildFile ("Moved");
        moved.createDirectory();
        std::optional<quillo::master::RelocateFoldersResult> result;
        ops->relocation().relocateFoldersAsync ({ { folderId, root.getFullPathName(), moved.getFullPathName() } },
                                                [&] (quillo::master::RelocateFoldersResult r) { result = r; });
        // The completion writes to a local by reference, so the wait has to come before the
        // return. On a timeout the expectation fails and a default result is returned.
        EXPECT_TRUE (pumpUntil ([&] { return result.has_value(); }));
        return result.value_or (quillo::master::RelocateFoldersResult {});
    }

    ChildTestProcess holder;
};

TEST_F (MaintenanceClaimTest, ALiveHolderInAnotherProcessRefusesAndItsDeathHandsTheTokenOver)
{
    ASSERT_TRUE (startHolder());
    ASSERT_EQ (holderToken(), "holder-owner");
    ActivityCapture activity;

    ops->watchedFolders().clearRecentCollection();
    EXPECT_TRUE (log.contains ("clearRecentCollection: not maintenance owner, skipped"));
    ops->watchedFolders().shrinkDatabase();
    EXPECT_TRUE (log.contains ("shrinkDatabase: not maintenance owner, skipped"));
    EXPECT_EQ (relocate().reason, "maintenance-busy");
    ops->libraryOpen().releaseMaintenance();
    EXPECT_EQ (holderToken(), "holder-owner") << "a release never clears another Doruvu's token";
    // None of the refused calls may dispatch an event.
    EXPECT_TRUE (activity.lines().isEmpty());

    // The token is not given back on a kill, so the next claim has to notice that its holder is
    // dead.
    holder.kill();
    ops->watchedFolders().clearRecentCollection();
    EXPECT_EQ (activity.lines(), juce::StringArray ({ "db.clearRecent" }));
    ops->watchedFolders().shrinkDatabase();
    EXPECT_EQ (activity.lines(), juce::StringArray ({ "db.clearRecent", "db.vacuum" }));
    // The clear and the shrink leave the token with this process; only the relocation below gives
    // it up.
    EXPECT_EQ (holderToken(), "token-A") << "taken over from the dead holder";

    const auto result = relocate();
    EXPECT_TRUE (result.ok) << result.reason;
    EXPECT_EQ (holderToken(), "") << "the relocation released the token when it ended";
}
} // namespace
