// The browser audition's Receiver: resolving it to a slot, and stopping a
// Receiver-local audition through the slot's command block.
#include "master/routing/AuditionReceiverLink.h"

#include "registry/ReceiverSlots.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamProducer.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/registry/RegistryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using quillo::master::AuditionReceiverLink;
using quillo::master::SlotTarget;
using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;

namespace
{
// Runs an AuditionReceiverLink against a real SessionRegistry with one adopted Receiver, whose
// side of the exchange the tests act out by hand. A play is staged under a new generation and
// published in the slot's command block. Acknowledging it copies that generation to the loaded
// one, and the next followTick can then activate the play or settle a stop. Clock and host state
// are plain fields, so nothing moves until a test changes them or calls a tick. The tests compare
// the link's own fields with the generations in the block, since a stop can be published long
// before the link regards it as finished.
struct LinkFixture
{
    juce::CriticalSection lock;
    std::unique_ptr<SessionRegistry> registry = std::make_unique<SessionRegistry>();
    std::atomic<uint64_t> streamWord { quillo::registry::MidiStreamProducer::noTarget };
    bool hostPlaying = false;
    int64_t ticks = 1000; // frozen unless a test moves it
    // The lock, the registry pointer and the stream word cannot be copied, so the link works on
    // the fixture's own, which must be declared before it. The callbacks read hostPlaying and
    // ticks when called, so a test may change them at any time.
    AuditionReceiverLink link { { lock, registry, [] { return juce::String ("session-a"); }, streamWord,
                                  [this] { return hostPlaying; }, [this] { return ticks; } } };
    AdoptedReceiver receiver = claimAndAdopt (*registry, "session-a", -1);

    // Reads the slot's stream generation afresh on each call, so the result belongs to the slot as
    // it is now.
    SlotTarget target() const { return { receiver.slot, registry->streamGeneration (receiver.slot) }; }
    quillo::registry::AuditionCommandBlock& block() { return registry->layout()->receivers[receiver.slot].command; }

    // Stages a play as the staging does: a generation from the shared counter, published, recorded.
    uint64_t stage (int launchMode, const juce::File& file = {})
    {
        // Publishing is conditional on slot, stream generation, uuid and session, and returns the
        // generation when it went through. Only then is the play recorded, with the same values,
        // because a later stop or activation is addressed with what was recorded.
        const auto generation = link.nextCommandGeneration();
        SessionRegistry::ReceiverAuditionCommand play;
        play.commandKind = play.kindPlay;
        play.launchMode = launchMode;
        EXPECT_EQ (registry->publishReceiverAuditionCommandIfMatches (receiver.slot, target().streamGeneration, receiver.uuid,
                                                                      "session-a", generation, play),
                   generation);
        link.recordStagedAudition (generation, target(), receiver.uuid, "session-a", file, launchMode);
        return generation;
    }
    void acknowledge()
    {
        // Acknowledges whatever was published last, be it a play or a stop, while holding the
        // registry lock.
        SessionRegistry::ScopedRegistryLock held (*registry);
        atomicStore (block().loadedGeneration, atomicLoad (block().publishedGeneration));
    }
};
} // namespace

TEST (AuditionReceiverLink, ResolvesOnlyALiveReceiverOfItsOwnSession)
{
    LinkFixture f;
    const auto other = claimAndAdopt (*f.registry, "session-b", -1);
    // The resolving method expects its caller to hold this lock.
    const juce::ScopedLock held (f.lock);

    f.link.resolveAuditionReceiverLocked (f.receiver.uuid);
    EXPECT_EQ (f.link.auditionReceiverName, "Receiver");
    EXPECT_FALSE (f.link.auditionReceiverMissing);
    EXPECT_EQ (f.link.auditionStreamTargetNow(), f.target());

    f.link.resolveAuditionReceiverLocked (other.uuid);
    EXPECT_TRUE (f.link.auditionReceiverMissing) << "a Receiver of another Doruvu";
    // The target is cleared but the chosen uuid is kept, so the link still knows which Receiver
    // was asked for.
    EXPECT_EQ (f.link.auditionStreamTargetNow().slot, -1);
    EXPECT_EQ (f.link.auditionReceiverUuid, other.uuid);

    f.link.resolveAuditionReceiverLocked ({});
    EXPECT_EQ (f.link.auditionReceiverName, "");
    EXPECT_TRUE (f.link.auditionReceiverMissing) << "an empty uuid keeps the flag";
    // With no uuid the stream word is back at its no-target value.
    EXPECT_EQ (f.streamWord.load(), quillo::registry::MidiStreamProducer::noTarget);
}

TEST (AuditionReceiverLink, StopWithoutALocalAuditionDoesNothing)
{
    LinkFixture f;
    LogMark log;
    // The pending stop is set by hand and no play was ever staged, so there is no audition to
    // address a stop to. Calling twice shows that a repeat changes nothing either.
    f.link.pendingStopCommandGen = 55;
    f.link.pendingStopTarget = { 3, 9 };
    f.link.localAuditionActive = true;
    f.link.stopReceiverLocalAudition();
    f.link.stopReceiverLocalAudition();
    EXPECT_EQ (f.link.pendingStopCommandGen, 55u);
    EXPECT_TRUE (f.link.localAuditionActive) << "a pending stop still waits";
    EXPECT_EQ (log.count ("[REC-DIAG][LOCAL-TX]"), 0);
    // Still zero: no command reached the block.
    EXPECT_EQ (atomicLoad (f.block().publishedGeneration), 0u);
}

TEST (AuditionReceiverLink, ATransportStartAuditionStoppedWhileTheHostIsStoppedEndsAtOnce)
{
    LinkFixture f;
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("audition-follow-1.qlac");
    ASSERT_TRUE (file.replaceWithText ("clip"));
    // The next test stages the same launch mode with the host playing, and there the stop has to
    // wait. Here the host is stopped, so the link does not wait for an acknowledgement.
    const auto play = f.stage (3, file);

    LogMark log;
    f.link.stopReceiverLocalAudition();
    const auto stop = atomicLoad (f.block().publishedGeneration);
    EXPECT_GT (stop, play);
    EXPECT_EQ (f.block().commandKind, 2);
    EXPECT_EQ (log.count ("[REC-DIAG][LOCAL-TX] stop commandGen=" + juce::String ((juce::uint64) stop) + " published=1 silentArm=1"), 1);
    EXPECT_FALSE (f.link.localAuditionActive);
    EXPECT_EQ (f.link.pendingStopCommandGen, 0u);
    // The clip file recorded with the play is deleted once the audition has ended.
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (f.link.localAuditionCommandGen, 0u);
    EXPECT_EQ (f.link.localAuditionTarget.slot, -1);
}

TEST (AuditionReceiverLink, APlayingStopWaitsForTheReceiversAcknowledgement)
{
    LinkFixture f;
    f.hostPlaying = true;
    {
        // Resolving first gives the link a stream target on this slot, which the second half of
        // the test then takes away. The block ends before the play is staged, so the lock is not
        // held by then.
        const juce::ScopedLock held (f.lock);
        f.link.resolveAuditionReceiverLocked (f.receiver.uuid);
    }
    f.stage (3);
    f.link.stopReceiverLocalAudition();
    const auto stop = atomicLoad (f.block().publishedGeneration);
    EXPECT_EQ (f.link.pendingStopCommandGen, stop);
    EXPECT_EQ (f.link.pendingStopTarget, f.target());
    EXPECT_TRUE (f.link.localAuditionActive);

    f.link.followTick (true);
    EXPECT_TRUE (f.link.localAuditionActive) << "not acknowledged yet";
    // The loaded generation now equals that of the stop, and the next tick settles it.
    f.acknowledge();
    f.link.followTick (true);
    EXPECT_FALSE (f.link.localAuditionActive);
    EXPECT_EQ (f.link.pendingStopCommandGen, 0u);

    // A stop the Receiver never answers ends once the stream target leaves its slot.
    f.stage (0);
    f.link.stopReceiverLocalAudition();
    ASSERT_NE (f.link.pendingStopCommandGen, 0u);
    f.link.followTick (true);
    EXPECT_TRUE (f.link.localAuditionActive);
    f.link.clearAuditionStreamTarget();
    f.link.followTick (true);
    EXPECT_FALSE (f.link.localAuditionActive);
}

TEST (AuditionReceiverLink, AnUnpublishableStopEndsAtOnce)
{
    LinkFixture f;
    f.hostPlaying = true;
    f.stage (0);
    // The Receiver changed hands since the play was staged.
    {
        // The slot no longer matches the recorded play, so the stop cannot be published. No
        // acknowledgement could follow, and waiting for one would leave the audition active for
        // good, even with the host playing.
        SessionRegistry::ScopedRegistryLock held (*f.registry);
        quillo::registry::ReceiverSlots::detach (f.registry->layout()->receivers[f.receiver.slot]);
    }
    LogMark log;
    f.link.stopReceiverLocalAudition();
    EXPECT_EQ (log.count (" published=0 silentArm=0"), 1);
    EXPECT_FALSE (f.link.localAuditionActive);
    EXPECT_EQ (f.link.pendingStopCommandGen, 0u);
}

TEST (AuditionReceiverLink, PlaysAndStopsNeverRepeatAGenerationOnAFrozenClock)
{
    // The tick counter stands still (a coarse clock, or three steps in one tick): a
    // play staged after a stop must still differ from that stop, or the Receiver,
    // which handles each generation once, would never play it.
    LinkFixture f;
    // With the host playing the stop stays pending, so the second play is staged while the first
    // stop is still open.
    f.hostPlaying = true;
    const auto first = f.stage (0);
    f.link.stopReceiverLocalAudition();
    const auto stop = atomicLoad (f.block().publishedGeneration);
    const auto second = f.stage (0);
    // The first generation is the clock value itself. With the clock still at 1000 the stop has to
    // be at least 1001 and the second play at least 1002.
    EXPECT_EQ (first, 1000u);
    EXPECT_GT (stop, first);
    EXPECT_GT (second, stop);
}

TEST (AuditionReceiverLink, ActivatesAStagedPlayOnceTheReceiverLoadedIt)
{
    LinkFixture f;
    const auto play = f.stage (1);
    // The rule would allow the launch, but nothing is loaded yet. Activation needs both, and the
    // ticks below supply them one at a time.
    f.link.followTick (true);
    EXPECT_FALSE (f.link.localAuditionActivated);
    EXPECT_EQ (atomicLoad (f.block().activatedGeneration), 0u);

    f.acknowledge();
    f.link.followTick (false);
    EXPECT_EQ (atomicLoad (f.block().activatedGeneration), 0u) << "the launch rule holds it back";
    f.link.followTick (true);
    EXPECT_TRUE (f.link.localAuditionActivated);
    EXPECT_EQ (atomicLoad (f.block().activatedGeneration), play);
}

TEST (AuditionReceiverLink, AFailedActivationIsLoggedAndTriedAgainOnTheNextTick)
{
    LinkFixture f;
    const auto play = f.stage (1);
    // The play is loaded and the tick allows the launch, which leaves the wrong session as the
    // only thing that can hold the activation back.
    f.acknowledge();
    const quillo::test::ScopedLogCapture log;
    f.link.localAuditionSessionId = "session-x"; // no longer this Receiver's Doruvu session
    f.link.followTick (true);
    EXPECT_TRUE (log.contains ("[REC-DIAG][LOCAL-TX] activateFailed commandGen=" + juce::String ((juce::int64) play)));
    EXPECT_FALSE (f.link.localAuditionActivated);

    // Restoring the session is enough: the play stays recorded after the failure, so the same
    // generation is activated without being staged or acknowledged again.
    f.link.localAuditionSessionId = "session-a";
    f.hostPlaying = true;
    f.link.followTick (true);
    EXPECT_TRUE (f.link.localAuditionActivated);
    EXPECT_TRUE (log.contains ("[REC-DIAG][LOCAL-TX] activated commandGen=" + juce::String ((juce::int64) play) + " slot="
                               + juce::String (f.receiver.slot) + " playing=1"));
}

TEST (AuditionReceiverLink, ASettledStopIsLoggedWithItsReason)
{
    LinkFixture f;
    f.hostPlaying = true;
    f.stage (0);
    f.link.stopReceiverLocalAudition();
    // Taken now, because settling the stop sets this field back to 0 and the log line is checked
    // against the number.
    const auto stop = f.link.pendingStopCommandGen;
    ASSERT_NE (stop, 0u);
    const quillo::test::ScopedLogCapture log;
    f.link.clearAuditionStreamTarget();
    f.link.followTick (true);
    // The two flags tell the ways of settling apart: here the Receiver never acknowledged, and the
    // missing target ended the wait.
    EXPECT_TRUE (log.contains ("[REC-DIAG][LOCAL-TX] engaged-cleared stopGen=" + juce::String ((juce::int64) stop)
                               + " acked=0 targetGone=1"));
}
