// The Receiver's side of the local-audition handshake against a real registry file.
#include "receiver/LocalAuditionLoader.h"

#include "receiver/ReceiverLocalAudition.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/receiver/LocalAuditionTestFile.h"
#include "tests/registry/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using quillo::registry::atomicLoad;
using quillo::test::LocalAuditionTestFile;

namespace
{
// Each test publishes into one slot that is already claimed and adopted, then calls poll() itself,
// so the outcome of one step can be checked before the next one starts.
class LocalAuditionLoaderTest : public ::testing::Test
{
protected:
    // The order of the members matters: the slot is claimed in registry, and loader is given
    // registry and player, so both must exist before it and are destroyed after it.
    SessionRegistry registry;
    quillo::test::AdoptedReceiver receiver = quillo::test::claimAndAdopt (registry, "session-a", 1);
    ReceiverLocalAudition player;
    LocalAuditionLoader loader { registry, player };
    juce::File runtime = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("runtime-test");

    // The stream generation is read just before the call, so the command names the slot's current
    // stream. The registry answers with the generation it was given on success, which is why the
    // tests compare the result with their own number.
    uint64_t publish (uint64_t generation, const juce::File& file, int launchMode = 0, int kind = 1, double speed = 1.0)
    {
        SessionRegistry::ReceiverAuditionCommand command;
        command.commandKind = kind;
        command.launchMode = launchMode;
        command.path = file.getFullPathName();
        command.speed = speed;
        return registry.publishReceiverAuditionCommandIfMatches (receiver.slot, registry.streamGeneration (receiver.slot),
                                                                 receiver.uuid, "session-a", generation, command);
    }

    void poll() { loader.poll (receiver.slot, receiver.uuid, receiver.ownerToken); }
    uint64_t loaded() const { return registry.loadedAuditionGeneration (receiver.slot); }
};
} // namespace

TEST_F (LocalAuditionLoaderTest, LoadsAcknowledgesAndUsesAnUnknownLaunchModeAsTransportStart)
{
    ASSERT_GE (receiver.slot, 0);
    const auto file = LocalAuditionTestFile().writeTo (runtime.getChildFile ("audition-follow-1.qlac"));
    quillo::test::LogMark log;
    ASSERT_EQ (publish (5, file, 7), 5u);
    poll();
    EXPECT_EQ (loaded(), 5u);
    EXPECT_EQ (player.commandGeneration(), 5u);
    EXPECT_EQ (player.launchMode(), 3);
    EXPECT_EQ (loader.lastHandled(), 5u);
    EXPECT_EQ (log.count ("[REC-DIAG][LOCAL-RX] loaded commandGen=5 dbId=-1 speed=1.000 loop=1 region=0"), 1);

    // A stop is acknowledged like a load.
    ASSERT_EQ (publish (6, {}, 0, 2), 6u);
    poll();
    EXPECT_EQ (loaded(), 6u);
    EXPECT_EQ (player.commandGeneration(), 6u);

    // Unknown kinds are neither acknowledged nor remembered.
    ASSERT_EQ (publish (7, file, 0, 9), 7u);
    poll();
    // The acknowledgement of 6 no longer shows once 7 has been published, and nothing took its
    // place.
    EXPECT_EQ (loaded(), 0u);
    EXPECT_EQ (loader.lastHandled(), 6u);
}

TEST_F (LocalAuditionLoaderTest, ASpeedLeftOutOfRangeInTheSlotIsLimited)
{
    const auto file = LocalAuditionTestFile().writeTo (runtime.getChildFile ("audition-follow-2.qlac"));
    struct Case
    {
        double written, played;
    };
    // NaN compares false with both limits, so a plain clamp would let it through; it has to come
    // out as the lower limit. The limits and 1.5 are exact in binary, so they can be compared with
    // EXPECT_EQ.
    const Case cases[] = { { 100.0, 4.0 }, { 0.01, 0.25 }, { std::nan (""), 0.25 },
                           { HUGE_VAL, 4.0 }, { -HUGE_VAL, 0.25 }, { 1.5, 1.5 } };
    uint64_t generation = 10;
    for (const auto& c : cases)
    {
        // Published with the default speed of 1.0 and overwritten afterwards, so the odd value
        // meets the loader in the slot itself and has not passed through publish(). The generation
        // rises because one already handled is not loaded again.
        ASSERT_EQ (publish (++generation, file), generation);
        // Another writer of the shared file may leave any value there.
        registry.layout()->receivers[receiver.slot].command.speed = c.written;
        poll();
        EXPECT_EQ (player.commandGeneration(), generation);
        EXPECT_EQ (player.speed(), c.played) << c.written;
    }
}

TEST_F (LocalAuditionLoaderTest, ALaunchModeOutsideZeroToThreeWaitsForTheTransportStart)
{
    const auto file = LocalAuditionTestFile().writeTo (runtime.getChildFile ("audition-follow-4.qlac"));
    struct Case
    {
        int written, played;
    };
    // Both ends of the range are tried with their outer neighbours: 0 beside -1 and 3 beside 4.
    // The values outside all play as 3, the negative ones included, so this is not a clamp to the
    // nearest end.
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 3 }, { 7, 3 }, { -1, 3 }, { INT32_MIN, 3 } };
    uint64_t generation = 20;
    for (const auto& c : cases)
    {
        ASSERT_EQ (publish (++generation, file, c.written), generation);
        poll();
        EXPECT_EQ (player.commandGeneration(), generation);
        EXPECT_EQ (player.launchMode(), c.played) << c.written;
    }
}

TEST_F (LocalAuditionLoaderTest, AFailedFileIsRetriedUnacknowledgedLoggedOnceAndReadAgainOnlyOnceChanged)
{
    LocalAuditionTestFile bad;
    // The version takes four bytes whatever its value, so the good file written later has the same
    // size as this bad one, and only its time can tell them apart.
    bad.version = 2;
    const auto file = bad.writeTo (runtime.getChildFile ("audition-follow-3.qlac"));
    // Kept in a variable because the rewritten file must be given exactly the same time again.
    const auto stamp = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (60);
    file.setLastModificationTime (stamp);

    quillo::test::LogMark log;
    ASSERT_EQ (publish (21, file), 21u);
    for (int i = 0; i < 3; ++i)
        poll();
    EXPECT_EQ (loaded(), 0u);
    EXPECT_EQ (player.commandGeneration(), 0u);
    EXPECT_EQ (loader.lastHandled(), 0u);
    EXPECT_EQ (log.count ("[REC-DIAG][LOCAL-RX] loadFailed commandGen=21 file=audition-follow-3.qlac"), 1);

    // Made good with the same size and time: not read again.
    LocalAuditionTestFile().writeTo (file);
    // Writing the file moved its time to now. Putting the old one back leaves nothing but the
    // contents changed, which the loader does not notice.
    file.setLastModificationTime (stamp);
    poll();
    EXPECT_EQ (loaded(), 0u);

    // Its time moved: read again, loaded and acknowledged.
    file.setLastModificationTime (stamp + juce::RelativeTime::seconds (5));
    // Generation 21 was never acknowledged, so it is still waiting in the slot and needs no second
    // publish.
    poll();
    EXPECT_EQ (loaded(), 21u);
    EXPECT_EQ (player.commandGeneration(), 21u);

    // A new generation that fails is logged again.
    ASSERT_EQ (publish (22, runtime.getChildFile ("missing.qlac")), 22u);
    // Polled twice, so the count of 1 shows that the second failure stayed silent.
    poll();
    poll();
    EXPECT_EQ (log.count ("loadFailed commandGen=22"), 1);
}

TEST_F (LocalAuditionLoaderTest, ASlotThatChangedHandsIsNotRead)
{
    const auto file = LocalAuditionTestFile().writeTo (runtime.getChildFile ("audition-follow-4.qlac"));
    ASSERT_EQ (publish (31, file), 31u);
    // Slot and uuid are right and the token alone is wrong, which must be enough to leave the
    // command unread.
    loader.poll (receiver.slot, receiver.uuid, "another-token");
    EXPECT_EQ (loaded(), 0u);
    EXPECT_EQ (player.commandGeneration(), 0u);

    // The refused poll used nothing up: the same command loads as soon as the right token asks.
    poll();
    EXPECT_EQ (loaded(), 31u);
    // Handled: not loaded a second time until forgotten (a new slot or stream).
    quillo::registry::atomicStore (registry.layout()->receivers[receiver.slot].command.loadedGeneration, (uint64_t) 0);
    poll();
    EXPECT_EQ (loaded(), 0u);
    // This clears what the loader remembers, not the slot, where command 31 still stands and is
    // loaded again.
    loader.forgetHandled();
    poll();
    EXPECT_EQ (loaded(), 31u);
}
