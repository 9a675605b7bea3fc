// The local-audition command block: publication, the Receiver's acknowledgement and
// the Doruvu's activation, and the limits of what a command may carry.
#include "tests/registry/RegistryTestSupport.h"

#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace quillo::test;
using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;
using Command = SessionRegistry::ReceiverAuditionCommand;

namespace
{
// Holds slot, uuid and session fixed, so a test varies just the command and its generation. The
// stream generation is read again on each call and keeps matching after a hand-over.
struct CommandFixture
{
    // Must stay above receiver: members are initialised in declaration order, and claimAndAdopt
    // needs the registry already built.
    SessionRegistry registry;
    AdoptedReceiver receiver = claimAndAdopt (registry, "session-a", 1);

    uint32_t generation() const { return registry.streamGeneration (receiver.slot); }
    quillo::registry::AuditionCommandBlock& block() { return registry.layout()->receivers[receiver.slot].command; }

    uint64_t publish (uint64_t commandGeneration, const Command& command = {})
    {
        return registry.publishReceiverAuditionCommandIfMatches (receiver.slot, generation(), receiver.uuid, "session-a",
                                                                 commandGeneration, command);
    }
    bool activate (uint64_t commandGeneration)
    {
        return registry.activateReceiverAuditionCommandIfMatches (receiver.slot, generation(), receiver.uuid, "session-a",
                                                                  commandGeneration);
    }
    // The Receiver's side: it loaded the command (under the lock, as it does).
    void acknowledge (uint64_t commandGeneration)
    {
        // Check and store share one lock. Without the comparison, a late acknowledgement of 41
        // would leave 41 in loadedGeneration after the publication of 42 had reset it to 0.
        SessionRegistry::ScopedRegistryLock lock (registry);
        if (atomicLoad (block().publishedGeneration) == commandGeneration)
            atomicStore (block().loadedGeneration, commandGeneration);
    }
};
} // namespace

TEST (ReceiverAuditionCommand, ActivationWaitsForTheReceiverAndANewPublicationWithdrawsIt)
{
    CommandFixture f;
    ASSERT_GE (f.receiver.slot, 0);
    Command play;
    play.commandKind = Command::kindPlay;
    play.path = "/tmp/clip.qlac";

    // Success echoes the command generation; 0 is the refusal value.
    EXPECT_EQ (f.publish (41, play), 41u);
    EXPECT_EQ (atomicLoad (f.block().publishedGeneration), 41u);
    EXPECT_EQ (f.block().commandKind, 1);
    EXPECT_FALSE (f.activate (41)) << "not loaded yet";
    EXPECT_EQ (atomicLoad (f.block().activatedGeneration), 0u);

    f.acknowledge (41);
    EXPECT_FALSE (f.activate (40)) << "another generation";
    EXPECT_TRUE (f.activate (41));
    EXPECT_TRUE (f.activate (41)) << "activating the same generation again still holds";
    EXPECT_EQ (atomicLoad (f.block().activatedGeneration), 41u);

    // Publishing 42 sets loaded and activated back to 0. After that 41 fails because it is
    // superseded and 42 fails because nobody has acknowledged it, so the earlier acknowledgement
    // can't carry over.
    EXPECT_EQ (f.publish (42, play), 42u);
    EXPECT_EQ (atomicLoad (f.block().loadedGeneration), 0u);
    EXPECT_EQ (atomicLoad (f.block().activatedGeneration), 0u);
    EXPECT_FALSE (f.activate (41));
    EXPECT_FALSE (f.activate (42));
}

TEST (ReceiverAuditionCommand, RefusedWithoutWritingAnything)
{
    CommandFixture f;
    ASSERT_GE (f.receiver.slot, 0);
    ASSERT_EQ (f.publish (7), 7u);
    const auto before = f.block();

    // Read before the hand-over: detaching and adopting moves the stream generation on, which
    // turns this value into the stale one the second case needs.
    const auto staleGeneration = f.generation();
    // The Receiver changed hands: detached and adopted again.
    {
        SessionRegistry::ScopedRegistryLock lock (f.registry);
        quillo::registry::ReceiverSlots::detach (f.registry.layout()->receivers[f.receiver.slot]);
    }
    ASSERT_TRUE (f.registry.adoptReceiver (f.receiver.slot, f.receiver.uuid, f.receiver.ownerToken, "session-a", 1));
    // The hand-over itself alters the block, so the refusals below are compared with this copy and
    // not with the one taken after publishing 7.
    const auto afterHandOver = f.block();

    struct Case
    {
        const char* what;
        int slot;
        bool staleStream;
        juce::String uuid, session;
        uint64_t generation;
    };
    // Each row spoils one argument and keeps the others valid, so a refusal points to a single
    // check. 128 is the first index past the slots, which run from 0 to 127.
    const Case cases[] = {
        { "generation 0", f.receiver.slot, false, f.receiver.uuid, "session-a", 0 },
        { "stale stream generation", f.receiver.slot, true, f.receiver.uuid, "session-a", 9 },
        { "another Receiver", f.receiver.slot, false, "someone-else", "session-a", 9 },
        { "another session", f.receiver.slot, false, f.receiver.uuid, "session-b", 9 },
        { "slot out of range", 128, false, f.receiver.uuid, "session-a", 9 },
        { "negative slot", -1, false, f.receiver.uuid, "session-a", 9 },
    };
    for (const auto& c : cases)
    {
        const auto stream = c.staleStream ? staleGeneration : f.generation();
        EXPECT_EQ (f.registry.publishReceiverAuditionCommandIfMatches (c.slot, stream, c.uuid, c.session, c.generation, {}), 0u)
            << c.what;
        EXPECT_FALSE (f.registry.activateReceiverAuditionCommandIfMatches (c.slot, stream, c.uuid, c.session, c.generation))
            << c.what;
        // Return values can't settle the first row, where an accepted generation 0 would also come
        // back as 0. Comparing the whole block byte by byte shows that neither call left a trace.
        EXPECT_EQ (std::memcmp (&f.block(), &afterHandOver, sizeof (afterHandOver)), 0) << c.what;
    }
    EXPECT_NE (std::memcmp (&before, &afterHandOver, sizeof (before)), 0) << "the hand-over idles the block";
}

TEST (ReceiverAuditionCommand, SpeedRegionAndPathAreLimited)
{
    CommandFixture f;
    ASSERT_GE (f.receiver.slot, 0);
    struct Case
    {
        double speed, regionStart, regionEnd;
        double storedSpeed, storedStart, storedEnd;
    };
    // Speed is held to 0.25 to 4.0 and each region end to 0.0 to 1.0 by itself: 2.0 and -3.0
    // become 1.0 and 0.0, stored with the start above the end and not swapped. NaN falls to the
    // lower bound, 0.25 for speed and 0.0 for the start.
    const Case cases[] = {
        { 0.1, -0.5, 1.5, 0.25, 0.0, 1.0 },
        { 10.0, 0.25, 0.75, 4.0, 0.25, 0.75 },
        { 1.5, 2.0, -3.0, 1.5, 1.0, 0.0 },
        { std::nan (""), std::nan (""), 0.5, 0.25, 0.0, 0.5 },
    };
    uint64_t generation = 100;
    for (const auto& c : cases)
    {
        Command command;
        command.speed = c.speed;
        command.region = true;
        command.regionStart = c.regionStart;
        command.regionEnd = c.regionEnd;
        ASSERT_EQ (f.publish (++generation, command), generation);
        EXPECT_EQ (f.block().speed, c.storedSpeed);
        EXPECT_EQ (f.block().regionStart, c.storedStart);
        EXPECT_EQ (f.block().regionEnd, c.storedEnd);
        EXPECT_EQ (f.block().region, 1);
    }

    Command longPath;
    longPath.path = juce::String::repeatedString ("a", 600);
    ASSERT_EQ (f.publish (++generation, longPath), generation);
    EXPECT_EQ (std::strlen (f.block().path), 511u);
    EXPECT_EQ (f.block().path[511], '\0');
    EXPECT_EQ (SessionRegistry::readStr (f.block().path), juce::String::repeatedString ("a", 511));

    Command shortPath;
    shortPath.path = "/b.qlac";
    ASSERT_EQ (f.publish (++generation, shortPath), generation);
    EXPECT_EQ (SessionRegistry::readStr (f.block().path), "/b.qlac");
    // The 7 characters of the short path fill bytes 0 to 6. From byte 7 on the field has to be
    // zero, or some of the 511 letters published before would still sit behind the terminator.
    for (size_t i = 7; i < sizeof (f.block().path); ++i)
        ASSERT_EQ (f.block().path[i], '\0') << "byte " << i << " left over from the longer path";
}
