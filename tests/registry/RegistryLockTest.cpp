// The registry lock between real processes.
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include "registry/SessionRegistry.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
const juce::String timeoutLine = "SessionRegistry lock timeout after 2000ms - operation skipped, retrying next tick";
const juce::String recoveredLine = "SessionRegistry lock recovered";
} // namespace

TEST (RegistryLock, HeldByAnotherProcessSkipsLogsOnceAndRecoversOnce)
{
    // Opened before the child takes the lock, so this handle is mapped and the calls below fail on
    // the lock itself, not for want of a mapping.
    SessionRegistry early (SessionRegistry::standardFile(), {}, shortLockTimeoutMs);
    ASSERT_TRUE (early.isMapped());
    // Made after the first opening, so nothing logged by that opening enters the counts.
    LogMark log;

    ChildTestProcess holder;
    ASSERT_TRUE (holder.start (registryChildTest, "hold-lock"));
    // The reply is the proof that the child holds the lock; going on without it would let the next
    // opening succeed by chance.
    ASSERT_EQ (holder.nextReply (20s), "locked");

    {
        // Opening while the lock is held: skipped, and the handle stays unmapped for good.
        SessionRegistry blocked (SessionRegistry::standardFile(), {}, shortLockTimeoutMs);
        EXPECT_FALSE (blocked.isMapped());
        // Each call has its own answer for "could not tell": -1 here, where 0 would mean that no
        // other master lives, then false, then 2.
        EXPECT_EQ (early.countOtherLiveMasters ("me"), -1);
        EXPECT_FALSE (early.tryClaimMaintenance ("me"));
        EXPECT_EQ (early.ownsSlotTri (0, "u", "o"), 2);
        // One opening and three calls have been skipped by now, through two handles, yet the log
        // holds a single line.
        EXPECT_EQ (log.count (timeoutLine), 1);
        EXPECT_EQ (log.count (recoveredLine), 0);

        ASSERT_TRUE (holder.send ("release"));
        ASSERT_EQ (holder.nextReply (20s), "released");
        EXPECT_FALSE (blocked.isMapped());
    }

    // The first call after the release gets the lock again. The count after it does so too, but
    // adds no second recovery line.
    EXPECT_TRUE (early.tryClaimMaintenance ("me"));
    EXPECT_EQ (early.countOtherLiveMasters ("me"), 0);
    EXPECT_EQ (log.count (timeoutLine), 1);
    EXPECT_EQ (log.count (recoveredLine), 1);

    holder.send ("exit");
    EXPECT_EQ (holder.waitForExit (20s), 0);
}

TEST (RegistryLock, TwoProcessesCreatingTheMissingFileShareOne)
{
    // The race is about creating the file, so an existing one would make the test prove nothing.
    ASSERT_FALSE (SessionRegistry::standardFile().exists());
    LogMark log;

    ChildTestProcess first, second;
    ASSERT_TRUE (startRacingPair (first, second, "open"));
    EXPECT_EQ (first.nextReply (20s), "mapped");
    EXPECT_EQ (second.nextReply (20s), "mapped");

    // Both map the same file: a change through one is seen by the other and by us.
    first.send ("bump");
    EXPECT_EQ (first.nextReply (20s), "1");
    second.send ("read");
    EXPECT_EQ (second.nextReply (20s), "1");
    SessionRegistry registry;
    EXPECT_EQ (registry.libraryChangeCounter(), 1);
    EXPECT_EQ (log.count ("Recreating"), 0);

    first.send ("");
    second.send ("");
    first.kill();
    second.kill();
}
