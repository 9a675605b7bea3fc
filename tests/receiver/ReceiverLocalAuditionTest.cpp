// A local clip that the heartbeat thread loaded sounds only once the Doruvu
// activated its command.
#include "receiver/ReceiverProcessor.h"

#include "receiver/ReceiverLocalAudition.h"
#include "registry/ReceiverRegistration.h"
#include "registry/SessionRegistry.h"
#include "tests/receiver/LocalAuditionTestFile.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

namespace
{
// Renders the given number of 512-sample blocks and counts the note-ons of pitch 60. The play head
// moves on after each block, so the next one sees a transport 512 samples further.
int clipNoteOns (QuilloReceiverProcessor& receiver, quillo::test::ScriptedPlayHead& head, int blocks)
{
    int found = 0;
    juce::AudioBuffer<float> audio (2, 512);
    for (int i = 0; i < blocks; ++i)
    {
        // A new buffer for each block, so a note is counted only in the block that produced it.
        juce::MidiBuffer midi;
        receiver.processBlock (audio, midi);
        head.advance (512, 48000.0);
        for (const auto m : midi)
            found += m.getMessage().isNoteOn() && m.getMessage().getNoteNumber() == 60 ? 1 : 0;
    }
    return found;
}
} // namespace

TEST (ReceiverLocalAudition, TheLoadedClipSoundsOnlyOnceActivated)
{
    SessionRegistry registry;
    quillo::test::ScriptedPlayHead head;
    head.playing = true;
    QuilloReceiverProcessor receiver;
    receiver.setPlayHead (&head);
    receiver.prepareToPlay (48000.0, 512);
    ASSERT_EQ (receiver.getSlotIndex(), 0);
    const auto uuid = receiver.getReceiverUuid();
    ASSERT_TRUE (registry.adoptReceiver (0, uuid, receiver.getRegistration().getOwnerToken(), "session-l", 0));

    // Read after the adoption and passed on to the activation below, which names the slot,
    // generation, uuid, session and command number together.
    const auto generation = registry.streamGeneration (0);
    ASSERT_TRUE (quillo::test::publishClipAndAwaitLoad (registry, 0, uuid, "session-l", 3, "clip.qlac"));
    ASSERT_EQ (receiver.getLocalAudition().commandGeneration(), 3u);

    // Forty blocks are 20480 samples, about 0.43 s at 48 kHz. The transport plays and the clip is
    // loaded, so only the missing activation keeps it silent.
    EXPECT_EQ (clipNoteOns (receiver, head, 40), 0);
    ASSERT_TRUE (registry.activateReceiverAuditionCommandIfMatches (0, generation, uuid, "session-l", 3));
    EXPECT_GE (clipNoteOns (receiver, head, 40), 1);
    EXPECT_GT (receiver.getStatus().noteActivityCount.load(), 0);
}
