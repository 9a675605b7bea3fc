/*
 * Drives the scheduler block by block with hand-built snapshots and playhead positions, then reads
 * the MIDI it wrote and the state it left. A Row carries that state from one block to the next:
 * the loop's anchor, held notes, and armed or pending launches. The order of the block calls is
 * therefore part of each test, and a fresh Row is a fresh start. Expected sample offsets follow
 * from 24,000 samples per beat.
 */
#include "core/playback/CellScheduler.h"
#include "registry/CellSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using Scheduler = quillo::CellScheduler<CellSnapshot, &emptyCellSnapshot>;

constexpr double sampleRate = 48000.0;
constexpr int schedulerBlock = 480; // a fifth of a beat at 120 bpm (24,000 samples per beat)
// 480 / 24,000 samples per beat. A change of the rate, the block size or the default tempo has to
// be carried over here by hand.
constexpr double beatsPerBlock = 0.02;

struct Event
{
    int sample;
    int status;
    int data1;
    int data2;
};

std::vector<Event> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<Event> events;
    for (const auto meta : buffer)
    {
        const auto* d = meta.data;
        // A program change has two bytes, so a data byte the message lacks reads as 0 and not from
        // past its end.
        events.push_back ({ meta.samplePosition, d[0], meta.numBytes > 1 ? d[1] : 0, meta.numBytes > 2 ? d[2] : 0 });
    }
    return events;
}

int count (const std::vector<Event>& events, int statusHigh)
{
    int n = 0;
    // The channel bits are masked off. A note-on with velocity 0 means a note-off in MIDI, so it
    // is not counted as a start; it is not counted under 0x80 either.
    for (const auto& e : events)
        n += (e.status & 0xf0) == statusHigh && (statusHigh != 0x90 || e.data2 > 0) ? 1 : 0;
    return n;
}

// Notes are pairs of start and length in beats, and note i gets the pitch plus i, so a test can
// tell from the pitch which note sounded. A new id with the same cellKey is an edit of that cell;
// another cellKey is another cell. Launches belong to the host's clock unless a test changes
// launchOnHost.
std::unique_ptr<CellSnapshot> snapshot (uint64_t id, uint64_t cellKey, std::vector<std::pair<double, double>> notes,
                                        double loopLength = 4.0, int pitch = 60)
{
    auto s = std::make_unique<CellSnapshot> (emptyCellSnapshot());
    s->snapshotId = id;
    s->cellKey = cellKey;
    s->hasNotes = notes.empty() ? 0 : 1;
    s->loopLengthBeats = loopLength;
    s->launchOnHost = 1;
    s->noteCount = (int32_t) notes.size();
    for (size_t i = 0; i < notes.size(); ++i)
    {
        s->notes[i].start = notes[i].first;
        s->notes[i].length = notes[i].second;
        s->notes[i].note = pitch + (int) i;
    }
    return s;
}

juce::AudioPlayHead::PositionInfo at (double ppq, bool playing = true, double bpm = 120.0)
{
    juce::AudioPlayHead::PositionInfo p;
    p.setIsPlaying (playing);
    p.setPpqPosition (ppq);
    p.setBpm (bpm);
    return p;
}

// One row under test. The state lives as long as the Row, while the buffer is emptied for each
// block; the events returned are copies and outlive the next call.
struct Row
{
    std::unique_ptr<Scheduler::State> state = std::make_unique<Scheduler::State> (Scheduler::emptyState());
    juce::MidiBuffer out;

    // Nothing advances by itself: the caller gives the position of each block, so a jump of the
    // playhead is just another number.
    std::vector<Event> block (const CellSnapshot& s, double ppq, bool playing = true, bool internalClock = false,
                              Scheduler::Variant variant = Scheduler::Variant::doruvu, int n = schedulerBlock)
    {
        out.clear();
        Scheduler::schedule (s, at (ppq, playing), n, sampleRate, out, *state, true, internalClock, variant);
        return eventsOf (out);
    }
};

TEST (CellSchedulerTest, QueuedLaunchSwitchesAtTheRoundedSampleOfItsPosition)
{
    struct Case
    {
        const char* name;
        double launch;
        int expectedSample;
    };
    // 0.0000208333 beats is 0.49999 of a sample and rounds down to 0. 0.01999 beats is 479.76
    // samples, which would round to 480, one past the block, and is held to the last sample.
    const Case cases[] = {
        { "inside the block", 0.013, 312 },         // round(0.013 / 0.02 * 480)
        { "at the block start", 1.0, 0 },           // L <= start: sample 0
        { "under half a sample", 0.0000208333, 0 },
        { "just before the end", 0.01999, 480 - 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Row row;
        auto first = snapshot (1, 1, { { 0.0, 0.005 } }, 1.0);
        first->launchPpq = 0.0;
        // This block ends at beat -0.48, before the first cell's launch at 0, so the next snapshot
        // arrives while that launch is still ahead.
        row.block (*first, -0.5);
        auto next = snapshot (2, 2, { { 0.0, 0.001 } }, 1.0, 72);
        next->launchPpq = c.launch;
        const double start = c.launch >= 1.0 ? 1.0 : 0.0;
        const auto events = row.block (*next, start);
        int onSample = -1;
        // Pitch 72 belongs to the second cell alone; the first one plays 60.
        for (const auto& e : events)
            if ((e.status & 0xf0) == 0x90 && e.data1 == 72)
                onSample = e.sample;
        EXPECT_EQ (onSample, c.expectedSample);
        EXPECT_EQ (row.state->current.snapshotId, 2u);
        // The anchor keeps the exact beat and not the rounded sample, so the rounding does not
        // carry over into later loops.
        EXPECT_DOUBLE_EQ (row.state->anchorPpq, c.launch);
    }
}

TEST (CellSchedulerTest, EditOfThePlayingCellKeepsItsPhaseWithoutAFlush)
{
    Row row;
    auto cell = snapshot (1, 6, { { 0.0, 3.0 } });
    row.block (*cell, 0.0);
    auto edited = snapshot (2, 6, { { 0.0, 3.0 }, { 0.5, 0.1 } });
    row.state->anchorPpq = 0.0;
    // The added note at beat 0.5 lies beyond this block, so neither a note-off nor a second held
    // note may appear.
    const auto events = row.block (*edited, beatsPerBlock);
    EXPECT_EQ (count (events, 0x80), 0); // the long note keeps sounding
    EXPECT_EQ (row.state->current.snapshotId, 2u);
    EXPECT_EQ (row.state->heldCount, 1);

    // A cell switch at once flushes it.
    auto other = snapshot (3, 7, { { 0.0, 0.001 } });
    // The other cellKey makes this a switch and not an edit, so the three-beat note is cut at the
    // block's first sample.
    const auto switched = row.block (*other, 2 * beatsPerBlock);
    EXPECT_GE (count (switched, 0x80), 1);
    EXPECT_EQ (switched.front().sample, 0);
}

// A realigning snapshot (a seek) starts the loop again from its anchor, on its own
// clock only; the same cell at the same anchor goes on in phase.
TEST (CellSchedulerTest, RealignStartsTheLoopFromItsAnchorOnItsOwnClock)
{
    struct Case
    {
        const char* name;
        bool realign;
        bool onHost;
        uint64_t cellKey;
        double anchor;
        int firstPitch; // the first note-on after the snapshot came
        bool cut;       // the note sounding then ends at once
    };
    // Four notes, one a beat (pitches 60-63), looping over 4 beats from beat 0; the
    // snapshot comes at beat 9.1, while the note of beat 9 sounds (to 9.5).
    const Case cases[] = {
        { "a seek to 0.7 of the loop", true, true, 5, 6.3, 63, true }, // beat 9.3 is the loop's beat 3
        { "a plain edit keeps the phase", false, true, 5, 6.3, 62, false }, // beat 10
        { "the same anchor again", true, true, 5, 0.0, 62, false },
        { "another cell from its anchor", true, true, 6, 8.8, 61, true }, // beat 9.8 is its beat 1
        { "on the other clock it waits", true, false, 5, 6.3, 62, false },
    };
    const std::vector<std::pair<double, double>> beats { { 0.0, 0.5 }, { 1.0, 0.5 }, { 2.0, 0.5 }, { 3.0, 0.5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Row row;
        auto cell = snapshot (1, 5, beats);
        // Beat 9 is beat 1 of the four-beat loop, so pitch 61 starts here and sounds until 9.5.
        ASSERT_EQ (count (row.block (*cell, 9.0), 0x90), 1);
        auto seek = snapshot (2, c.cellKey, beats);
        seek->realign = c.realign ? 1 : 0;
        seek->realignOnHost = c.onHost ? 1 : 0;
        // Anchor 6.3 puts beat 9.1 at 2.8 of 4 beats, so pitch 63 follows at 9.3. Where the old
        // phase stands, the next note is pitch 62 at beat 10, which is beat 2 of the loop.
        seek->anchorPosition = c.anchor;
        const auto arrival = row.block (*seek, 9.1);
        // The arrival block covers 9.1 to 9.12, well before the note's own end, so a note-off at
        // sample 0 can only be a cut.
        EXPECT_EQ (std::any_of (arrival.begin(), arrival.end(), [] (const Event& e) { return (e.status & 0xf0) == 0x80 && e.sample == 0; }),
                   c.cut);
        int first = -1;
        // The bound ends the search when no note comes; first then stays -1, which matches no
        // case.
        for (double ppq = 9.12; ppq < 11.0 && first < 0; ppq += beatsPerBlock)
            for (const auto& e : row.block (*seek, ppq))
                if (first < 0 && (e.status & 0xf0) == 0x90 && e.data2 > 0)
                    first = e.data1;
        EXPECT_EQ (first, c.firstPitch);
        // The snapshot for the other clock is not lost: the old one plays on, and the first block
        // on the internal clock takes the new one with its anchor.
        if (! c.onHost)
        {
            EXPECT_EQ (row.state->current.snapshotId, 1u) << "untaken while the host's clock runs";
            row.block (*seek, 0.0, true, true); // the internal clock takes over
            EXPECT_EQ (row.state->current.snapshotId, 2u);
            EXPECT_DOUBLE_EQ (row.state->anchorPpq, 6.3);
        }
    }
}

TEST (CellSchedulerTest, TransportStartArmFiresOncePerRunOfTheTransport)
{
    Row row;
    auto armed = snapshot (1, 1, { { 0.0, 0.001 } }, 1.0);
    armed->startWithTransport = 1;
    // A block with the transport stopped arms the pattern without a sound.
    EXPECT_TRUE (row.block (*armed, 0.0, false).empty());
    EXPECT_TRUE (row.state->armedValid);

    // A pre-roll block that ends before beat 0 waits.
    EXPECT_TRUE (row.block (*armed, -1.0).empty());
    // The block runs from -0.01 to 0.01 and so crosses beat 0. The start is reported as that beat,
    // not as the block's own position.
    const auto fired = row.block (*armed, -0.01);
    EXPECT_TRUE (row.state->startedThisBlock);
    EXPECT_DOUBLE_EQ (row.state->startedPpq, 0.0);
    EXPECT_EQ (count (fired, 0x90), 1);

    // Arming another pattern while the transport keeps playing silences the row.
    auto again = snapshot (2, 2, { { 0.0, 0.001 } }, 1.0);
    again->startWithTransport = 1;
    // The transport is already running, so there is no start to fire on, and the old pattern does
    // not play on in the meantime.
    EXPECT_EQ (count (row.block (*again, 1.0), 0x90), 0);
    EXPECT_FALSE (row.state->sounding);

    // Stop and start: it fires at the next start.
    row.block (*again, 1.02, false);
    // The start need not be at beat 0: after the stop, the first playing block fires where it
    // stands.
    EXPECT_EQ (count (row.block (*again, 2.0), 0x90), 1);
    EXPECT_TRUE (row.state->startedThisBlock);
}

TEST (CellSchedulerTest, ClockDomainChangeFlushesAndDropsThePattern)
{
    Row row;
    auto cell = snapshot (1, 1, { { 0.0, 2.0 } });
    row.block (*cell, 0.0, true, false);
    ASSERT_EQ (row.state->heldCount, 1);
    // The position is the same as before and just the clock differs, so the flush comes from the
    // change of clock and not from a jump.
    const auto events = row.block (*cell, 0.0, true, true);
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events.front().status & 0xf0, 0x80);
    EXPECT_EQ (events.front().sample, 0);
    EXPECT_FALSE (row.state->hasCurrent);
    EXPECT_EQ (row.state->heldCount, 0);
}

TEST (CellSchedulerTest, QueuedLaunchOnTheOtherClockIsDropped)
{
    Row row;
    auto launch = snapshot (1, 1, { { 0.0, 0.001 } });
    launch->launchPpq = 0.01;
    launch->launchOnHost = 0; // made on the internal clock
    // The launch at 0.01 lies inside this block of 0.02 beats and on the running clock, so it
    // leaves the pending slot by being taken.
    row.block (*launch, 0.0, true, true);
    EXPECT_FALSE (row.state->hasPending); // reached and taken on the internal clock
    Row other;
    // With the transport stopped the launch stays pending, which sets up the change of clock in
    // the next call.
    other.block (*launch, 0.0, false, true);
    EXPECT_TRUE (other.state->hasPending);
    // The host's clock reaches 0.01 in this block too, but the launch was made on the other clock,
    // so it goes without a note.
    EXPECT_TRUE (other.block (*launch, 0.0, true, false).empty());
    EXPECT_FALSE (other.state->hasPending);
}

TEST (CellSchedulerTest, NoteOffOnTheBlockEndIsReleasedAtSampleZeroOfTheNextBlock)
{
    Row row;
    auto cell = snapshot (1, 1, { { 0.0, beatsPerBlock } });
    const auto first = row.block (*cell, 0.0);
    EXPECT_EQ (count (first, 0x90), 1);
    // The note ends at 0.02 beats, which is sample 480. The block's last sample is 479, so the
    // note stays held and its end falls to the next block.
    EXPECT_EQ (count (first, 0x80), 0);
    EXPECT_EQ (row.state->heldCount, 1);
    const auto second = row.block (*cell, beatsPerBlock);
    ASSERT_EQ (count (second, 0x80), 1);
    EXPECT_EQ (second.front().sample, 0);
}

TEST (CellSchedulerTest, ShortLoopEmitsAtMostSixtyFourOccurrencesPerNote)
{
    Row row;
    // A loop of 1/1024 beat: 21 in a block of 0.02 beats, and a two-beat block is cut at 64.
    auto cell = snapshot (1, 1, { { 0.0, 0.0001 } }, 1.0 / 1024.0);
    // 0.02 * 1024 = 20.48, so the occurrences 0 to 20 start inside the block.
    EXPECT_EQ (count (row.block (*cell, 0.0), 0x90), 21);
    // 48,000 samples are two beats, or 2048 turns of the loop, far above the limit.
    const auto events = row.block (*cell, 1.0, true, false, Scheduler::Variant::doruvu, 48000);
    EXPECT_EQ (count (events, 0x90), 64);
    std::vector<int> samples;
    for (const auto& e : events)
        if ((e.status & 0xf0) == 0x90)
            samples.push_back (e.sample);
    // Occurrences lie 24,000 / 1024 = 23.4 samples apart, so two neighbours may not share a
    // sample.
    EXPECT_TRUE (std::adjacent_find (samples.begin(), samples.end()) == samples.end());
}

TEST (CellSchedulerTest, ReceiverRearmsItsStartPatternWhenThePlayheadJumpsIntoAPreRoll)
{
    for (const auto variant : { Scheduler::Variant::receiver, Scheduler::Variant::doruvu })
    {
        SCOPED_TRACE (variant == Scheduler::Variant::receiver ? "receiver" : "doruvu");
        Row row;
        auto armed = snapshot (1, 1, { { 0.0, 0.001 } }, 1.0);
        armed->startWithTransport = 1;
        // The order matters: this stopped block arms, the next one fires at beat 0, the third
        // plays on, and the fourth jumps back to before the start.
        row.block (*armed, 0.0, false, false, variant);
        row.block (*armed, 0.0, true, false, variant);
        row.block (*armed, 0.5, true, false, variant);
        row.block (*armed, -2.0, true, false, variant);
        const bool receiver = variant == Scheduler::Variant::receiver;
        EXPECT_EQ (row.state->rewoundThisBlock, receiver);
        if (receiver)
        {
            // The position left is the start of the last block, 0.5, and not its end at 0.52.
            EXPECT_DOUBLE_EQ (row.state->rewindFromPpq, 0.5);
            EXPECT_DOUBLE_EQ (row.state->rewindToPpq, -2.0);
        }
        // The Doruvu keeps looping its pattern from the old anchor instead.
        const auto events = row.block (*armed, -0.01, true, false, variant);
        // Both variants sound one note here, the receiver by firing again and the other because
        // its one-beat loop also begins at beat 0. The start flag is what tells them apart.
        EXPECT_EQ (row.state->startedThisBlock, receiver);
        EXPECT_EQ (count (events, 0x90), 1);
    }
}

TEST (CellSchedulerTest, FullHeldNoteTableSendsTheNoteOffAtTheLastSample)
{
    Row row;
    auto cell = snapshot (1, 1, { { 0.0, 8.0 } });
    // The cell is taken in a silent block first, since a cell switch later would flush the table
    // filled next.
    EXPECT_TRUE (row.block (*cell, -0.5).empty());
    for (auto& held : row.state->heldNotes)
        held = { 1000.0, 1, 1, true };
    row.state->heldCount = Scheduler::maxHeldNotes;
    const auto events = row.block (*cell, 0.0);
    // No slot frees itself during the block, so the two events are the new note-on and its own
    // note-off.
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[1].status & 0xf0, 0x80);
    // An eight-beat note that cannot be remembered would never be ended, so it is cut short inside
    // the block that starts it.
    EXPECT_EQ (events[1].sample, schedulerBlock - 1);
}

TEST (CellSchedulerTest, StopSendsHeldNoteOffsOnceAndStartRepeatsTheProgram)
{
    Row row;
    auto cell = snapshot (1, 1, { { 0.0, 2.0 } });
    cell->program = 33;
    const auto first = row.block (*cell, 0.0);
    EXPECT_EQ (count (first, 0xc0), 1);
    const auto stopped = row.block (*cell, 0.02, false);
    EXPECT_EQ (count (stopped, 0x80), 1);
    // The first stopped block emptied the held notes, so a second one has nothing left to send.
    EXPECT_TRUE (row.block (*cell, 0.02, false).empty());
    EXPECT_EQ (count (row.block (*cell, 4.0), 0xc0), 1);
}

TEST (CellSchedulerTest, EmptyBlocksAndBadRatesProduceNothing)
{
    Row row;
    auto cell = snapshot (1, 1, { { 0.0, 0.001 } });
    EXPECT_TRUE (row.block (*cell, 0.0, true, false, Scheduler::Variant::doruvu, 0).empty());
    row.out.clear();
    // Calls the scheduler directly because Row::block fixes the sample rate. With a rate of 0 no
    // beat can be turned into a sample, so the block has to stay empty.
    Scheduler::schedule (*cell, at (0.0), schedulerBlock, 0.0, row.out, *row.state, true, false);
    EXPECT_TRUE (row.out.isEmpty());
}
} // namespace
