// The grid-row section driven directly: host routing, the synthesiser's channels
// and the Receiver rings of a real registry file.
#include "master/playback/GridRows.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/registry/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using quillo::master::GridRows;
using quillo::master::RowSnapshots;
using quillo::registry::MidiStreamProducer;

constexpr double sampleRate = 48000.0;
constexpr int rowsBlock = 480; // 0.02 beats at 120 bpm

struct Event
{
    int sample, status, data1, data2;
};

std::vector<Event> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<Event> events;
    for (const auto meta : buffer)
        events.push_back ({ meta.samplePosition, meta.data[0], meta.numBytes > 1 ? meta.data[1] : 0,
                            meta.numBytes > 2 ? meta.data[2] : 0 });
    return events;
}

struct Fixture
{
    std::unique_ptr<RowSnapshots> rows = std::make_unique<RowSnapshots>();
    std::unique_ptr<GridRows> grid = std::make_unique<GridRows>();
    juce::MidiBuffer midi;
    uint64_t nextId = 1;
    bool publishOnHost = true; // the clock a published snapshot belongs to

    Fixture() { grid->prepare (rowsBlock); }

    // Publishes a looping cell on `row` with notes {start, length, pitch}; `adjust`
    // changes the snapshot before it goes.
    void publish (int row, std::vector<std::tuple<double, double, int>> notes, double loop = 4.0, int program = -1,
                  const std::function<void (CellSnapshot&)>& adjust = {})
    {
        auto& s = rows->inboxes[(size_t) row].writeSlot();
        s = emptyCellSnapshot();
        s.snapshotId = nextId++;
        s.cellKey = (uint64_t) (row * 4 + 1);
        s.hasNotes = 1;
        s.channel = row + 1;
        s.program = program;
        s.loopLengthBeats = loop;
        s.launchOnHost = publishOnHost ? 1 : 0;
        s.noteCount = (int32_t) notes.size();
        for (size_t i = 0; i < notes.size(); ++i)
        {
            s.notes[i].start = std::get<0> (notes[i]);
            s.notes[i].length = std::get<1> (notes[i]);
            s.notes[i].note = std::get<2> (notes[i]);
            s.notes[i].velocity = 100;
            s.notes[i].channel = row + 1;
        }
        if (adjust)
            adjust (s);
        rows->inboxes[(size_t) row].publish();
    }

    std::vector<Event> hostBlock (double ppq, bool playing = true, SessionRegistry* registry = nullptr)
    {
        juce::AudioPlayHead::PositionInfo position;
        position.setIsPlaying (playing);
        position.setPpqPosition (ppq);
        position.setBpm (120.0);
        GridRows::Block block;
        block.numSamples = rowsBlock;
        block.sampleRate = sampleRate;
        block.hostPosition = &position;
        block.internalClock = ! playing;
        block.internalClockPpq = ppq;
        block.registry = registry != nullptr ? registry->layout() : nullptr;
        midi.clear();
        grid->render (block, *rows, midi);
        return eventsOf (midi);
    }

    std::vector<Event> internalBlock (double ppq, SessionRegistry* registry, int n = rowsBlock)
    {
        GridRows::Block block;
        block.numSamples = n;
        block.sampleRate = sampleRate;
        block.internalClock = true;
        block.internalClockPpq = ppq;
        block.registry = registry != nullptr ? registry->layout() : nullptr;
        midi.clear();
        grid->render (block, *rows, midi);
        return eventsOf (midi);
    }

    void setTargets (int row, std::vector<uint64_t> targets)
    {
        rows->streamTargets[(size_t) row].write (targets.data(), (int) targets.size());
    }
};

std::vector<quillo::registry::MidiRingEntry> ringOf (SessionRegistry& registry, int slot)
{
    auto& s = registry.layout()->receivers[slot];
    std::vector<quillo::registry::MidiRingEntry> entries;
    const auto write = quillo::registry::atomicLoad (s.ringWriteSequence);
    for (uint32_t i = quillo::registry::atomicLoad (s.ringReadSequence); i != write; ++i)
        entries.push_back (s.ring[i % 256]);
    return entries;
}

// The off of 60 and the on of 62 meet at beat 0.5 on channel 1: the off comes again
// a sample later, or at the block's last sample when it fell there.
TEST (GridRowsTest, CollidingNoteOffIsRepeatedOneSampleLater)
{
    struct Case
    {
        double blockStart;
        std::vector<int> offsOf60;
    };
    for (const auto& c : std::vector<Case> { { 0.49, { 240, 241 } }, { 0.5 - (rowsBlock - 1) / 24000.0, { 479, 479 } } })
    {
        Fixture f;
        f.publish (0, { { 0.0, 0.5, 60 }, { 0.5, 0.25, 62 } }, 1.0);
        f.hostBlock (0.0);
        const auto events = f.hostBlock (c.blockStart);
        std::vector<int> offsOf60;
        for (const auto& e : events)
            if ((e.status & 0xf0) == 0x80 && e.data1 == 60)
                offsOf60.push_back (e.sample);
        EXPECT_EQ (offsOf60, c.offsOf60) << "block from beat " << c.blockStart;
    }
}

TEST (GridRowsTest, HostPanicSilencesEveryChannelAtTheLastSample)
{
    for (const int n : { rowsBlock, 0 })
    {
        Fixture f;
        f.grid->hostPanicRequested = true;
        juce::AudioPlayHead::PositionInfo position;
        GridRows::Block block;
        block.numSamples = n;
        block.sampleRate = sampleRate;
        block.hostPosition = &position;
        f.grid->render (block, *f.rows, f.midi);
        const auto events = eventsOf (f.midi);
        ASSERT_EQ (events.size(), 48u);
        for (const auto& e : events)
            EXPECT_EQ (e.sample, std::max (n, 1) - 1);
        EXPECT_EQ (events[0].data1, 64);
        EXPECT_EQ (events[1].data1, 123);
        EXPECT_EQ (events[2].data1, 120);
        EXPECT_EQ (f.grid->hostPanicCount.load(), 1);
    }
}

TEST (GridRowsTest, RowMovedToAReceiverReleasesItsHostNotesAndSendsAllNotesOff)
{
    Fixture f;
    f.publish (2, { { 0.0, 2.0, 64 } });
    f.hostBlock (0.0);
    f.grid->rowReceiverMirror[2] = true;
    f.grid->rowHostFlushPending[2] = true;
    // The note the row left on the host is released by the stuck-note guard, then
    // controller 123 goes out on the row's channel.
    const auto events = f.hostBlock (0.02);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].status, 0x82);
    EXPECT_EQ (events[0].data1, 64);
    EXPECT_EQ (events[1].status, 0xb2);
    EXPECT_EQ (events[1].data1, 123);
    EXPECT_EQ (events[1].sample, 0);
    EXPECT_TRUE (f.hostBlock (0.04).empty());
}

TEST (GridRowsTest, SynthesiserRowsPlayOnTheirOwnChannelsWithTheirPrograms)
{
    Fixture f;
    for (int row = 0; row < 4; ++row)
    {
        f.publish (row, { { 0.0, 0.001, 40 + row } }, 4.0, row == 1 ? 33 : -1);
        f.grid->rowGmMirror[(size_t) row] = true;
    }
    EXPECT_TRUE (f.hostBlock (0.0).empty());
    EXPECT_TRUE (f.grid->rowsOnSynth());
    std::vector<int> channels;
    for (const auto& e : eventsOf (f.grid->synthBuffer()))
        if ((e.status & 0xf0) == 0x90)
            channels.push_back ((e.status & 0x0f) + 1);
    std::sort (channels.begin(), channels.end());
    EXPECT_EQ (channels, (std::vector<int> { 10, 14, 15, 16 }));
    EXPECT_EQ (f.grid->programTable()[13], 33);
    EXPECT_EQ (f.grid->programTable()[9], -1);

    // Off the synthesiser the override goes, and the row's channel there is silenced.
    f.grid->rowGmMirror[1] = false;
    f.grid->rowGmFlushPending[1] = true;
    f.hostBlock (0.02);
    EXPECT_EQ (f.grid->programTable()[13], -1);
    std::vector<int> controllers;
    for (const auto& e : eventsOf (f.grid->synthBuffer()))
        if (e.status == 0xbd && e.sample == 0)
            controllers.push_back (e.data1);
    EXPECT_EQ (controllers, (std::vector<int> { 64, 123, 120 }));
}

TEST (GridRowsTest, HostStopFlushesHeldNotesOnceAndTheRowGoesOnTheInternalClock)
{
    Fixture f;
    f.publish (0, { { 0.0, 2.0, 60 } });
    f.hostBlock (0.0);
    const auto stopped = f.hostBlock (0.02, false);
    int offs = 0;
    for (const auto& e : stopped)
        offs += (e.status & 0xf0) == 0x80 && e.data1 == 60 && e.sample == 0 ? 1 : 0;
    EXPECT_EQ (offs, 1);
    EXPECT_EQ (f.grid->gridClockFlushes.load(), 1);
    EXPECT_TRUE (f.grid->internalClockActive());
}

struct ReceiverFixture : Fixture
{
    SessionRegistry registry;
    quillo::test::AdoptedReceiver first, second;

    ReceiverFixture()
    {
        first = quillo::test::claimAndAdopt (registry, "session", 1);
        second = quillo::test::claimAndAdopt (registry, "session", 1);
        f().grid->rowReceiverMirror[1] = true;
        publishOnHost = false; // the stream's rows are published on the internal clock
    }
    Fixture& f() { return *this; }
    uint64_t target (const quillo::test::AdoptedReceiver& r)
    {
        return MidiStreamProducer::makeTargetWord (r.slot, registry.streamGeneration (r.slot));
    }
};

TEST (GridRowsTest, InternalClockRowReachesEveryRoutedReceiver)
{
    ReceiverFixture r;
    ASSERT_TRUE (r.registry.isMapped());
    r.setTargets (1, { r.target (r.first), r.target (r.second) });
    r.publish (1, { { 0.0, 0.001, 50 } });
    EXPECT_TRUE (r.internalBlock (0.0, &r.registry).empty());
    for (const auto* receiver : { &r.first, &r.second })
    {
        const auto ring = ringOf (r.registry, receiver->slot);
        ASSERT_EQ (ring.size(), 2u);
        EXPECT_EQ (ring[0].data[0], 0x91);
        EXPECT_EQ (ring[0].data[1], 50);
        EXPECT_EQ (quillo::registry::atomicLoad (r.registry.layout()->receivers[receiver->slot].blockCounter), 1);
    }

    // On the host clock the Receivers render the row themselves.
    r.hostBlock (0.0, true, &r.registry);
    EXPECT_EQ (ringOf (r.registry, r.first.slot).size(), 2u);
}

TEST (GridRowsTest, StaleEpochGetsNothingNotEvenTheBlockCounter)
{
    ReceiverFixture r;
    r.setTargets (1, { MidiStreamProducer::makeTargetWord (r.first.slot, r.registry.streamGeneration (r.first.slot) + 1) });
    r.publish (1, { { 0.0, 0.001, 50 } });
    r.internalBlock (0.0, &r.registry);
    EXPECT_TRUE (ringOf (r.registry, r.first.slot).empty());
    EXPECT_EQ (quillo::registry::atomicLoad (r.registry.layout()->receivers[r.first.slot].blockCounter), 0);
}

TEST (GridRowsTest, FullRingRaisesTheOverflowFlagAndDropsTheRest)
{
    ReceiverFixture r;
    r.setTargets (1, { r.target (r.first) });
    std::vector<std::tuple<double, double, int>> notes;
    for (int i = 0; i < 200; ++i)
        notes.push_back ({ i * 0.00005, 0.00001, 20 + i % 100 });
    r.publish (1, notes);
    r.internalBlock (0.0, &r.registry);
    auto& slot = r.registry.layout()->receivers[r.first.slot];
    EXPECT_EQ (quillo::registry::atomicLoad (slot.overflowFlag), 1);
    EXPECT_EQ (ringOf (r.registry, r.first.slot).size(), 256u);
}

TEST (GridRowsTest, LosingTheRowFlushesTheReceiversHeldPitches)
{
    ReceiverFixture r;
    r.setTargets (1, { r.target (r.first) });
    r.publish (1, { { 0.0, 2.0, 55 } });
    r.internalBlock (0.0, &r.registry);
    auto& slot = r.registry.layout()->receivers[r.first.slot];
    quillo::registry::atomicStore (slot.ringReadSequence, quillo::registry::atomicLoad (slot.ringWriteSequence));

    r.grid->rowReceiverMirror[1] = false; // back to the host output
    r.internalBlock (0.02, &r.registry);
    const auto ring = ringOf (r.registry, r.first.slot);
    ASSERT_EQ (ring.size(), 16u * 3u + 1u);
    EXPECT_EQ (ring[0].data[1], 64);
    EXPECT_EQ (ring[1].data[1], 123);
    EXPECT_EQ (ring[2].data[1], 120);
    const auto& off = ring[6]; // channel 2: after its three controllers
    EXPECT_EQ (off.data[0], 0x81);
    EXPECT_EQ (off.data[1], 55);
}
// On the internal clock the Doruvu streams the row whichever clock its snapshot was
// launched on: one published on the host clock that arrives as the host stops plays
// on as the stream.
TEST (GridRowsTest, OnTheInternalClockARowStreamsWhicheverClockItWasLaunchedOn)
{
    for (const bool launchedOnHost : { false, true })
    {
        ReceiverFixture r;
        r.setTargets (1, { r.target (r.first) });
        r.publishOnHost = launchedOnHost;
        r.publish (1, { { 0.0, 0.001, 50 } });
        r.internalBlock (0.0, &r.registry);
        const auto ring = ringOf (r.registry, r.first.slot);
        ASSERT_EQ (ring.size(), 2u) << "launched on the host clock: " << launchedOnHost;
        EXPECT_EQ (ring[0].data[0], 0x91);
        EXPECT_EQ (ring[0].data[1], 50);
        EXPECT_EQ (quillo::registry::atomicLoad (r.registry.layout()->receivers[r.first.slot].blockCounter), 1);
    }
}

// A restarting row starts its loop again in the block its snapshot arrives, at that
// block's position: what it held ends and its first note comes at the first sample.
TEST (GridRowsTest, ARestartingRowStartsInTheBlockItsSnapshotArrives)
{
    Fixture f;
    f.publishOnHost = false;
    f.publish (0, { { 0.0, 2.0, 60 } });
    f.internalBlock (0.0, nullptr); // 60 sounds up to beat 2
    f.publish (0, { { 0.0, 0.1, 62 } });
    f.grid->rowRestartSnapshotId[0] = f.nextId - 1;
    const auto events = f.internalBlock (1.0, nullptr);
    std::vector<std::pair<int, int>> offs, ons; // pitch, sample
    for (const auto& e : events)
        ((e.status & 0xf0) == 0x90 ? ons : offs).push_back ({ e.data1, e.sample });
    ASSERT_FALSE (offs.empty());
    EXPECT_EQ (offs[0], std::make_pair (60, 0));
    EXPECT_EQ (ons, (std::vector<std::pair<int, int>> { { 62, 0 } }));
    EXPECT_EQ (f.grid->rowRestartSnapshotId[0].load(), 0u);
    EXPECT_EQ (f.grid->schedulerState (0).anchorPpq, 1.0);
}

// A row that starts with the host's transport waits for it also while the internal
// clock runs, and starts when the host plays.
TEST (GridRowsTest, ATransportStartRowWaitsForTheHostTransport)
{
    Fixture f;
    f.publish (0, { { 0.0, 0.001, 60 } }, 4.0, -1, [] (CellSnapshot& s) { s.startWithTransport = 1; });
    EXPECT_TRUE (f.hostBlock (0.0, false).empty()) << "the host is stopped";
    EXPECT_TRUE (f.hostBlock (0.0, false).empty());
    const auto events = f.hostBlock (0.0, true);
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events[0].status, 0x90);
    EXPECT_EQ (events[0].sample, 0);
}

// In Bitwig a host row whose cell is replaced by another sends a note-off for each
// pitch of the outgoing cell; a row on the synthesiser, and other hosts, do not.
TEST (GridRowsTest, BitwigTombstonesTheOutgoingCellOnTheHostOutputOnly)
{
    struct Case
    {
        bool bitwig, onSynth;
        int offs;
    };
    for (const auto& c : { Case { true, false, 1 }, Case { false, false, 0 }, Case { true, true, 0 } })
    {
        Fixture f;
        f.grid->isBitwig = c.bitwig;
        f.grid->rowGmMirror[0] = c.onSynth;
        f.publish (0, { { 0.0, 0.001, 60 } });
        f.hostBlock (0.0);
        f.publish (0, { { 0.0, 0.001, 62 } }, 4.0, -1, [] (CellSnapshot& s) { s.cellKey = 2; });
        auto events = f.hostBlock (1.0);
        const auto onSynth = eventsOf (f.grid->synthBuffer());
        events.insert (events.end(), onSynth.begin(), onSynth.end());
        int offs = 0;
        for (const auto& e : events)
            offs += (e.status & 0xf0) == 0x80 && e.data1 == 60 && e.sample == 0 ? 1 : 0;
        EXPECT_EQ (offs, c.offs) << "Bitwig " << c.bitwig << ", on the synthesiser " << c.onSynth;
    }
}

// The ghost mop (Bitwig): a block in which a host row changes its cell ends, at its
// last sample, every note started on the host output and no longer held.
TEST (GridRowsTest, GhostMopEndsReleasedHostNotesWhenAHostRowChangesItsCell)
{
    for (const bool mop : { true, false })
    {
        Fixture f;
        f.grid->ghostMop = mop;
        const auto moppedOffs = [] (const std::vector<Event>& events) {
            int offs = 0;
            for (const auto& e : events)
                offs += (e.status & 0xf0) == 0x80 && e.data1 == 60 && e.sample == rowsBlock - 1 ? 1 : 0;
            return offs;
        };
        f.publish (0, { { 0.0, 0.001, 60 } });
        EXPECT_EQ (moppedOffs (f.hostBlock (0.0)), mop ? 1 : 0) << "the row's first cell";
        EXPECT_EQ (moppedOffs (f.hostBlock (0.02)), 0) << "the same cell plays on";
        f.publish (0, { { 0.0, 2.0, 62 } }, 4.0, -1, [] (CellSnapshot& s) { s.cellKey = 2; });
        EXPECT_EQ (moppedOffs (f.hostBlock (0.04)), mop ? 1 : 0) << "another cell";
        EXPECT_EQ (f.grid->ghostMopRuns.load(), mop ? 2 : 0);
        EXPECT_EQ (f.grid->ghostMopNoteOffs.load(), mop ? 2 : 0);
    }
}

// A row's Receivers change: the one that left the list gets controllers 64, 123 and
// 120 and a note-off for the note it still holds; the one that came gets the row.
TEST (GridRowsTest, AReceiverLeavingTheRowsListIsSilencedAndTheNewOneGetsTheRow)
{
    ReceiverFixture r;
    r.setTargets (1, { r.target (r.first) });
    r.publish (1, { { 0.0, 2.0, 55 }, { 0.03, 0.001, 57 } });
    r.internalBlock (0.0, &r.registry);
    auto& slot = r.registry.layout()->receivers[r.first.slot];
    quillo::registry::atomicStore (slot.ringReadSequence, quillo::registry::atomicLoad (slot.ringWriteSequence));

    r.setTargets (1, { r.target (r.second) });
    r.internalBlock (0.02, &r.registry);
    const auto left = ringOf (r.registry, r.first.slot);
    ASSERT_EQ (left.size(), 16u * 3u + 1u);
    EXPECT_EQ (left[3].data[0], 0xb1);
    EXPECT_EQ (left[6].data[0], 0x81);
    EXPECT_EQ (left[6].data[1], 55);
    const auto came = ringOf (r.registry, r.second.slot);
    ASSERT_EQ (came.size(), 2u);
    EXPECT_EQ (came[0].data[0], 0x91);
    EXPECT_EQ (came[0].data[1], 57);
    EXPECT_EQ (came[1].data[0], 0x81);
}
} // namespace
