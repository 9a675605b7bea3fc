// The browser audition streamed to the preview Receiver's ring of a real registry file.
#include "master/playback/AuditionStream.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/registry/RegistryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::AuditionStream;
using quillo::registry::MidiStreamProducer;

using quillo::test::drainRing;

TEST (AuditionStreamTest, ChangingTheReceiverSilencesTheOldOneWithItsHeldNotes)
{
    SessionRegistry registry;
    ASSERT_TRUE (registry.isMapped());
    const auto a = quillo::test::claimAndAdopt (registry, "session", -1);
    const auto b = quillo::test::claimAndAdopt (registry, "session", -1);
    // A target word joins the slot with that slot's current stream generation, so a word made for
    // an earlier or later generation can be told apart.
    const auto targetA = MidiStreamProducer::makeTargetWord (a.slot, registry.streamGeneration (a.slot));
    const auto targetB = MidiStreamProducer::makeTargetWord (b.slot, registry.streamGeneration (b.slot));
    auto stream = std::make_unique<AuditionStream>();

    // Pitch 64 is released inside the block and pitch 62 is not, so exactly one note is still held
    // when the target changes.
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), 10);
    block.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 10);
    block.addEvent (juce::MidiMessage::noteOff (3, 64), 20);
    stream->beginBlock (targetA, false, registry.layout());
    stream->stream (block, 512, registry.layout());
    // Draining here also empties the ring, so the next drain of this slot holds nothing but the
    // flush.
    EXPECT_EQ (drainRing (registry, a.slot).size(), 3u);
    EXPECT_EQ (quillo::registry::atomicLoad (registry.layout()->receivers[a.slot].blockCounter), 1);

    // The change of target is handled in beginBlock, before anything is streamed to the new
    // Receiver. The flush therefore goes to the old ring and the new one stays empty.
    stream->beginBlock (targetB, false, registry.layout());
    const auto flush = drainRing (registry, a.slot);
    ASSERT_EQ (flush.size(), 16u * 3u + 1u); // three controllers per channel, one held note
    // Channels 1 to 3 put three controllers each at indexes 0 to 8, so index 9 is the note-off of
    // channel 3 (0x80 + 2), right after its own channel's controllers.
    EXPECT_EQ (flush[9].data[0], 0x82);
    EXPECT_EQ (flush[9].data[1], 62);
    EXPECT_TRUE (drainRing (registry, b.slot).empty());

    // A stop flushes the controllers even with nothing held.
    stream->beginBlock (targetB, true, registry.layout());
    // 16 channels times three controllers make 48; no note was streamed to this Receiver, so no
    // note-off is added.
    EXPECT_EQ (drainRing (registry, b.slot).size(), 48u);
}

TEST (AuditionStreamTest, StaleEpochReceivesNothing)
{
    SessionRegistry registry;
    const auto a = quillo::test::claimAndAdopt (registry, "session", -1);
    // Same slot, but a generation the registry does not hold, so the word must not match.
    const auto stale = MidiStreamProducer::makeTargetWord (a.slot, registry.streamGeneration (a.slot) + 2);
    auto stream = std::make_unique<AuditionStream>();
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    stream->beginBlock (stale, false, registry.layout());
    stream->stream (block, 512, registry.layout());
    // Leaving a target normally flushes it. The ring and the block counter stay untouched even so,
    // because the stale target was never accepted.
    stream->beginBlock (AuditionStream::noTarget, false, registry.layout());
    EXPECT_TRUE (drainRing (registry, a.slot).empty());
    EXPECT_EQ (quillo::registry::atomicLoad (registry.layout()->receivers[a.slot].blockCounter), 0);
}
} // namespace
