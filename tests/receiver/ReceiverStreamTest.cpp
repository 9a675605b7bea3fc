// The Receiver's processBlock against its slot's MIDI ring: what it plays, and the
// panics that silence what the stream left on.
#include "receiver/ReceiverProcessor.h"

#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamProducer.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <vector>

using quillo::registry::atomicLoad;
using quillo::registry::atomicStore;

namespace
{
constexpr double rate = 48000.0;
constexpr int streamBlock = 512;

struct Event
{
    // Offset within the block that carried the event, not a running stream position.
    int sample;
    std::vector<uint8_t> bytes;
};

class ReceiverStreamTest : public ::testing::Test
{
protected:
    // The play head and its rate are in place before prepareToPlay. The slot check matters because
    // slot() always reads receivers[0]: with any other index, the tests would write to a ring this
    // Receiver doesn't read.
    void SetUp() override
    {
        receiver.setPlayHead (&head);
        head.sampleRate = rate;
        receiver.prepareToPlay (rate, streamBlock);
        ASSERT_EQ (receiver.getSlotIndex(), 0);
    }

    quillo::registry::ReceiverSlot& slot() { return registry.layout()->receivers[0]; }

    void send (int offset, std::vector<uint8_t> bytes)
    {
        // A failed ASSERT_TRUE returns from send() only, so the test body carries on with that
        // entry missing.
        ASSERT_TRUE (quillo::registry::MidiStreamProducer::append (slot(), offset, bytes.data(), (int) bytes.size()));
    }

    std::vector<Event> block (int samples = streamBlock)
    {
        juce::AudioBuffer<float> audio (2, samples);
        // One known nonzero sample goes in, so the magnitude check below shows that processBlock
        // silences its audio.
        audio.setSample (0, 0, 0.5f);
        juce::MidiBuffer midi;
        receiver.processBlock (audio, midi);
        EXPECT_EQ (audio.getMagnitude (0, samples), 0.0f);
        // Moved after processing, so the next block finds the head at its own first sample.
        head.advance (samples, rate);
        std::vector<Event> events;
        for (const auto m : midi)
            events.push_back ({ m.samplePosition, std::vector<uint8_t> (m.data, m.data + m.numBytes) });
        return events;
    }

    static int countNoteOns (const std::vector<Event>& events)
    {
        int n = 0;
        // A note-on with velocity 0 is a note-off in MIDI, so it isn't counted.
        for (const auto& e : events)
            n += e.bytes.size() == 3 && (e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] > 0 ? 1 : 0;
        return n;
    }

    // The panic's shape: sustain, all notes off, all sound off on each channel, then
    // the held note-offs of that channel, all at 0.
    static std::vector<Event> panic (const std::vector<std::pair<int, int>>& held)
    {
        std::vector<Event> events;
        for (int channel = 0; channel < 16; ++channel)
        {
            for (const uint8_t controller : { 64, 123, 120 })
                events.push_back ({ 0, { (uint8_t) (0xb0 | channel), controller, 0 } });
            // Channels here are zero-based, as in the low nibble of the status byte. The vectors
            // are compared in order, so several held notes on one channel must be listed in the
            // order the Receiver releases them.
            for (const auto& [c, note] : held)
                if (c == channel)
                    events.push_back ({ 0, { (uint8_t) (0x80 | channel), (uint8_t) note, 0 } });
        }
        return events;
    }

    SessionRegistry registry;
    quillo::test::ScriptedPlayHead head;
    // Declared last and so destroyed first, while the play head it points to still exists.
    QuilloReceiverProcessor receiver;
};

bool operator== (const Event& a, const Event& b)
{
    return a.sample == b.sample && a.bytes == b.bytes;
}
} // namespace

TEST_F (ReceiverStreamTest, PlaysEntriesAtClampedOffsetsAndSkipsBadLengths)
{
    send (-5, { 0x90, 60, 100 });
    send (100, { 0x91, 62, 90 });
    send (10000, { 0x80, 60, 0 });
    // A damaged entry in the shared file: neither 0 nor 4 bytes are messages.
    auto& bad = slot().ring[atomicLoad (slot().ringWriteSequence) % 256];
    bad = { 7, 0, { 0x90, 1, 1 } };
    // Moved on only once the entry is filled in, since this is what makes it part of the stream.
    atomicStore (slot().ringWriteSequence, atomicLoad (slot().ringWriteSequence) + 1);

    const auto events = block();
    // With 512 samples the valid offsets are 0 to 511, so -5 becomes 0 and 10000 becomes 511.
    // Nothing appears at 7, where the damaged entry stood.
    const std::vector<Event> expected = { { 0, { 0x90, 60, 100 } }, { 100, { 0x91, 62, 90 } }, { 511, { 0x80, 60, 0 } } };
    EXPECT_EQ (events, expected);
    // Only the two note-ons count; the note-off and the damaged entry, though it starts with 0x90,
    // leave both the count and the last velocity alone.
    EXPECT_EQ (receiver.getStatus().noteActivityCount.load(), 2);
    EXPECT_EQ (receiver.getStatus().lastNoteVelocity.load(), 90);
    EXPECT_EQ (receiver.getStatus().panicCount.load(), 0);
}

TEST_F (ReceiverStreamTest, EachFaultPanicsOnceWithItsReason)
{
    struct Case
    {
        const char* what;
        int mask;
    };
    const Case cases[] = { { "over 128 entries", 4 }, { "overflow", 1 }, { "new generation", 2 } };
    int panics = 0;
    for (const auto& c : cases)
    {
        send (0, { 0x92, 40, 100 });
        send (3, { 0x95, 70, 100 });
        ASSERT_EQ (countNoteOns (block()), 2) << c.what;

        // One entry past the limit. The modulo keeps notes within 0 to 127, so the last one, i =
        // 128, is note 0 again. None of them may sound: the block must hold the panic alone.
        if (c.mask == 4)
            for (int i = 0; i < 129; ++i)
                send (i, { 0x90, (uint8_t) (i % 128), 100 });
        if (c.mask == 1)
        {
            // This note is waiting when the flag goes up and must be dropped with the rest of the
            // backlog.
            send (0, { 0x90, 1, 100 });
            atomicStore (slot().overflowFlag, (int32_t) 1);
        }
        // No entry is waiting here, so the change of generation must bring on the panic by itself.
        if (c.mask == 2)
            atomicStore (slot().streamGeneration, atomicLoad (slot().streamGeneration) + 2);

        const auto events = block();
        EXPECT_EQ (events, panic ({ { 2, 40 }, { 5, 70 } })) << c.what;
        EXPECT_EQ (receiver.getStatus().lastPanicMask.load(), c.mask) << c.what;
        EXPECT_EQ (receiver.getStatus().panicCount.load(), ++panics) << c.what;

        // Nothing is held any more: the next quiet block stays silent.
        EXPECT_TRUE (block().empty()) << c.what;
    }
}

TEST_F (ReceiverStreamTest, AQuietStreamWithHeldNotesAndAFrozenDoruvuPanicsOnceAfterAFifthOfASecond)
{
    send (0, { 0x93, 50, 100 });
    ASSERT_EQ (countNoteOns (block()), 1);

    // 0.2 s at 48 kHz is 9,600 samples: 18 blocks of 512 stay short of it.
    for (int i = 0; i < 18; ++i)
        ASSERT_TRUE (block().empty()) << i;
    // The 19th quiet block passes the limit: 19 x 512 = 9,728 samples.
    EXPECT_EQ (block(), panic ({ { 3, 50 } }));
    EXPECT_EQ (receiver.getStatus().lastPanicMask.load(), 8);
    // Another 20,480 samples, over twice the limit. The panic has released the note, so the
    // timeout has nothing left to act on.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (block().empty()) << i;
    EXPECT_EQ (receiver.getStatus().panicCount.load(), 1);
}

TEST_F (ReceiverStreamTest, ADoruvuStillCountingBlocksIsNotTakenForGone)
{
    send (0, { 0x93, 50, 100 });
    ASSERT_EQ (countNoteOns (block()), 1);
    for (int i = 0; i < 40; ++i)
    {
        // Moved before every block, so the Receiver sees progress each time although no entries
        // arrive and the note stays held for 20,480 samples.
        atomicStore (slot().blockCounter, atomicLoad (slot().blockCounter) + 1);
        ASSERT_TRUE (block().empty()) << i;
    }
    EXPECT_EQ (receiver.getStatus().panicCount.load(), 0);
}

TEST_F (ReceiverStreamTest, WithoutAPlayHeadTheStreamStillPlays)
{
    receiver.setPlayHead (nullptr);
    send (10, { 0x90, 60, 100 });
    EXPECT_EQ (countNoteOns (block()), 1);
}

TEST_F (ReceiverStreamTest, HostMidiPassesThroughWithTheStream)
{
    send (20, { 0x90, 61, 100 });
    // Calls processBlock directly because block() always starts from an empty MIDI buffer.
    juce::AudioBuffer<float> audio (2, streamBlock);
    juce::MidiBuffer midi;
    // JUCE counts channels from 1, so channel 1 gives the status byte 0xb0 expected below.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 99), 5);
    receiver.processBlock (audio, midi);
    std::vector<Event> events;
    for (const auto m : midi)
        events.push_back ({ m.samplePosition, std::vector<uint8_t> (m.data, m.data + m.numBytes) });
    const std::vector<Event> expected = { { 5, { 0xb0, 7, 99 } }, { 20, { 0x90, 61, 100 } } };
    EXPECT_EQ (events, expected);
}
