// A Doruvu and a Receiver in one process over the shared registry file, each on an
// audio thread of its own, the Doruvu's grid row 0 routed to the Receiver. Every
// note of a launch reaches the Receiver exactly once: whichever audio blocks run
// between the steps of the launch (its rows' publishing, each Receiver's copy, the
// internal clock's restart), right after a state read, and whichever of the two
// hosts plays.
#include "master/processor/MasterProcessor.h"

#include "master/playback/BlockClock.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/RowPublisher.h"
#include "receiver/ReceiverProcessor.h"
#include "tests/master/playback/GridTestSupport.h"
#include "tests/support/AudioThreadStandIn.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double deliveryRate = 48000.0;
constexpr int deliveryBlock = quillo::test::GridRig::blockSize; // both sides: one Doruvu block, one Receiver block
constexpr double beatsPerBlock = deliveryBlock / (deliveryRate / 2.0); // 120 bpm
constexpr int firstPitch = 40;                                // the row's cell: pitches 40-43 on beats 0-3
constexpr int cellNotes = 4;

struct NoteEvent
{
    bool on = false;
    int pitch = 0;
};

// The Receiver on its own audio thread with a scripted host transport.
class ReceiverSide
{
public:
    ReceiverSide()
    {
        head.sampleRate = deliveryRate;
        receiver.setPlayHead (&head);
        receiver.prepareToPlay (deliveryRate, deliveryBlock);
        midi.ensureSize (65536);
        audioThread = std::make_unique<quillo::test::AudioThreadStandIn> ([this] { renderBlock(); });
    }

    ~ReceiverSide()
    {
        audioThread.reset();
        receiver.setPlayHead (nullptr);
    }

    void renderBlocks (int count) { audioThread->renderBlocks (count); }

    QuilloReceiverProcessor receiver;
    quillo::test::ScriptedPlayHead head;
    std::vector<NoteEvent> notes; // read between renders only

private:
    void renderBlock()
    {
        midi.clear();
        receiver.processBlock (audio, midi);
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            if (m.isNoteOnOrOff())
                notes.push_back ({ m.isNoteOn(), m.getNoteNumber() });
        }
        head.advance (deliveryBlock, deliveryRate);
    }

    juce::AudioBuffer<float> audio { 2, deliveryBlock };
    juce::MidiBuffer midi;
    std::unique_ptr<quillo::test::AudioThreadStandIn> audioThread;
};

// Per pitch of the cell, the note-ons and note-offs the Receiver played.
struct Counts
{
    std::array<int, cellNotes> ons {};
    std::array<int, cellNotes> offs {};
};

class DeliveryLink
{
public:
    explicit DeliveryLink (bool doruvuHostPlays, bool dawSync = true) : rig (dawSync), doruvuOnHost (doruvuHostPlays)
    {
        rig.putCell (0, 0, cellNotes);
        rig.head.playing = doruvuOnHost;
        rig.processor->pollOnce(); // adopts the live Receiver
        rig.processor->setRowTarget (0, side.receiver.getReceiverUuid());
        lockStep (4);
    }

    ~DeliveryLink()
    {
        rig.processor->getGridPlayback().setStepHook (nullptr, nullptr);
        rig.processor->getRowPublisher().setBroadcastHook (nullptr, nullptr);
    }

    // One Doruvu block, then one Receiver block, each on its own audio thread.
    void lockStep (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            rig.renderBlocks (1, true);
            side.renderBlocks (1);
        }
    }

    // Launches cell (0, 0) with audio blocks at the launch steps `blockAtStep` picks
    // (-1: at every step), plays the bar that follows and counts what the Receiver
    // played of it. Returns false when the launch itself went wrong.
    bool launch (int blockAtStep, bool afterStateRead, Counts& counts, bool restartLeftOver = false)
    {
        rig.processor->stopStack();
        lockStep (2);
        if (afterStateRead)
        {
            juce::MemoryBlock state;
            rig.processor->getStateInformation (state);
        }
        // A restart asked for just before (a follow step's) that no block took yet.
        if (restartLeftOver)
            rig.processor->getBlockClock().internalClockResetRequested = true;
        const auto firstNote = side.notes.size();
        stepsSeen = 0;
        stepToBlock = blockAtStep;
        rig.processor->getGridPlayback().setStepHook (&DeliveryLink::atStep, this);
        rig.processor->getRowPublisher().setBroadcastHook (&DeliveryLink::atStep, this);
        quillo::test::playCellAndWait (*rig.processor, 0, 0);
        rig.processor->getGridPlayback().setStepHook (nullptr, nullptr);
        rig.processor->getRowPublisher().setBroadcastHook (nullptr, nullptr);

        const auto& published = rig.published (0);
        if (published.hasNotes == 0)
            return false;
        // To just before the loop comes round again, on the launch's own timeline.
        const double launchBeat = published.launchPpq;
        const double now = doruvuOnHost ? rig.head.ppqPosition : 0.0;
        const int blocks = (int) ((launchBeat - now + cellNotes - 0.5) / beatsPerBlock);
        lockStep (blocks);

        counts = countsSince (firstNote);
        return true;
    }

    // Publishes a quantised launch of cell (0, 1) while cell (0, 0) plays on, with
    // `blocks` audio blocks run during each Receiver's copy of the new snapshot.
    void queueLaunchDuringBlocks (int blocks)
    {
        stepsSeen = 0;
        stepToBlock = 0;
        blocksPerStep = blocks;
        rig.processor->getRowPublisher().setBroadcastHook (&DeliveryLink::atStep, this);
        quillo::test::playCellAndWait (*rig.processor, 0, 1);
        rig.processor->getRowPublisher().setBroadcastHook (nullptr, nullptr);
        blocksPerStep = 1;
    }

    Counts countsSince (size_t firstNote) const
    {
        Counts counts;
        for (auto i = firstNote; i < side.notes.size(); ++i)
        {
            const auto& n = side.notes[i];
            if (n.pitch >= firstPitch && n.pitch < firstPitch + cellNotes)
                (n.on ? counts.ons : counts.offs)[(size_t) (n.pitch - firstPitch)]++;
        }
        return counts;
    }

    int steps() const { return stepsSeen; }

    quillo::test::GridRig rig;
    ReceiverSide side;

private:
    static void atStep (void* context)
    {
        auto& link = *static_cast<DeliveryLink*> (context);
        if (link.stepToBlock < 0 || link.stepToBlock == link.stepsSeen)
            link.lockStep (link.blocksPerStep);
        ++link.stepsSeen;
    }

    bool doruvuOnHost = false;
    int stepToBlock = -1;
    int stepsSeen = 0;
    int blocksPerStep = 1;
};

std::string describe (const Counts& c)
{
    std::string text;
    for (int i = 0; i < cellNotes; ++i)
        text += " pitch " + std::to_string (firstPitch + i) + ": " + std::to_string (c.ons[(size_t) i]) + " on, "
                + std::to_string (c.offs[(size_t) i]) + " off;";
    return text;
}

// The Doruvu's host stopped: the launch restarts its internal clock and the row
// reaches the Receiver as the Doruvu's stream.
TEST (ReceiverRowDelivery, AnInternalClockLaunchArrivesWholeWhateverBlocksRunBetweenItsSteps)
{
    DeliveryLink link (false);
    Counts counts;
    ASSERT_TRUE (link.launch (-1, false, counts));
    const int steps = link.steps();
    ASSERT_GE (steps, 3) << "publishing, a Receiver's copy and the clock's restart";
    for (int step = -1; step < steps; ++step)
        for (const bool afterStateRead : { false, true })
        {
            ASSERT_TRUE (link.launch (step, afterStateRead, counts));
            for (int i = 0; i < cellNotes; ++i)
            {
                EXPECT_EQ (counts.ons[(size_t) i], 1) << "a block at step " << step << describe (counts);
                EXPECT_EQ (counts.offs[(size_t) i], 1) << "a block at step " << step << describe (counts);
            }
        }
}

// A restart that no block took yet when the launch begins is taken as the launch's
// own: the first note comes once.
TEST (ReceiverRowDelivery, ALeftOverRestartDoesNotStartTheLaunchTwice)
{
    DeliveryLink link (false);
    Counts counts;
    ASSERT_TRUE (link.launch (-1, false, counts, true));
    for (int i = 0; i < cellNotes; ++i)
    {
        EXPECT_EQ (counts.ons[(size_t) i], 1) << describe (counts);
        EXPECT_EQ (counts.offs[(size_t) i], 1) << describe (counts);
    }
}

// A launch published while the Doruvu's host plays that reaches its audio thread just
// as the host stops plays on there on the internal clock: the Receiver, stopped with
// the same host, gets it as the Doruvu's stream, each note once.
TEST (ReceiverRowDelivery, AHostLaunchMetByTheHostsStopPlaysOnAsTheStream)
{
    DeliveryLink link (true, false); // without DAW sync the launch is immediate
    link.rig.processor->stopStack();
    link.lockStep (2);
    const auto firstNote = link.side.notes.size();
    quillo::test::playCellAndWait (*link.rig.processor, 0, 0);
    ASSERT_EQ (link.rig.published (0).launchOnHost, 1);
    ASSERT_EQ (link.rig.published (0).launchPpq, 0.0);
    link.rig.head.playing = false;
    link.side.head.playing = false;
    link.lockStep ((int) ((cellNotes - 0.5) / beatsPerBlock)); // to just before the loop comes round
    const auto counts = link.countsSince (firstNote);
    for (int i = 0; i < cellNotes; ++i)
    {
        EXPECT_EQ (counts.ons[(size_t) i], 1) << describe (counts);
        EXPECT_EQ (counts.offs[(size_t) i], 1) << describe (counts);
    }
}

// A row that plays on while its Receivers take a new snapshot keeps streaming to
// them: no note, and no note-off, falls into the time the copies take.
TEST (ReceiverRowDelivery, APlayingRowStreamsOnWhileItsReceiversCopyALaunch)
{
    DeliveryLink link (false);
    link.rig.processor->setLaunchQuantization (QuilloMasterProcessor::LaunchQuantization::bar);
    link.rig.putCell (0, 1, 1);
    link.rig.putCell (0, 0, cellNotes);
    Counts counts;
    ASSERT_TRUE (link.launch (-1, false, counts)); // cell (0, 0) plays, up to beat 3.5
    const auto firstNote = link.side.notes.size();
    link.lockStep (50); // beat 4.5 of the fresh timeline
    // The copies take 1.2 beats here: the note of beat 5 falls into them.
    link.queueLaunchDuringBlocks (60);
    ASSERT_GT (link.rig.published (0).launchPpq, 5.7) << "launched on the next bar";
    // To a tenth of a beat before that launch, on the internal clock the grid plays on.
    const double now = link.rig.processor->getBlockClock().clockPpq.load() + beatsPerBlock;
    link.lockStep ((int) ((link.rig.published (0).launchPpq - 0.1 - now) / beatsPerBlock));
    counts = link.countsSince (firstNote);
    for (int i = 0; i < cellNotes; ++i)
    {
        EXPECT_EQ (counts.ons[(size_t) i], 1) << describe (counts);
        EXPECT_EQ (counts.offs[(size_t) i], 1) << describe (counts);
    }
}

// Which side plays the row: the Doruvu's stream while its internal clock drives
// the grid, the Receiver's own scheduler from the snapshot on the host clock, which
// plays with the Receiver's own transport. Never both.
class ReceiverRowDeliveryTransports : public ::testing::TestWithParam<std::tuple<bool, bool>>
{
};

TEST_P (ReceiverRowDeliveryTransports, EachNoteOfALaunchPlaysOnceOnOneSide)
{
    const auto [doruvuPlays, receiverPlays] = GetParam();
    DeliveryLink link (doruvuPlays);
    link.side.head.playing = receiverPlays;
    // The Receiver's host keeps the Doruvu's position, as one DAW does.
    link.side.head.ppqPosition = link.rig.head.ppqPosition;
    // Only a Receiver's stopped host leaves a row on the host clock unplayed.
    const int expected = doruvuPlays && ! receiverPlays ? 0 : 1;
    for (int round = 0; round < 6; ++round)
    {
        Counts counts;
        ASSERT_TRUE (link.launch (round % 2 == 0 ? -1 : round, round % 3 == 0, counts));
        for (int i = 0; i < cellNotes; ++i)
        {
            EXPECT_EQ (counts.ons[(size_t) i], expected) << "round " << round << describe (counts);
            EXPECT_EQ (counts.offs[(size_t) i], expected) << "round " << round << describe (counts);
        }
    }
}

// A row beyond the grid is never streamed: its Receiver plays it from the
// snapshot, also while the Doruvu runs its internal clock.
TEST (ReceiverRowDelivery, ARowBeyondTheGridPlaysFromItsSnapshotOnTheInternalClock)
{
    DeliveryLink link (false);
    link.side.head.playing = true;
    ASSERT_TRUE (link.rig.processor->setRowForReceiver (link.side.receiver.getReceiverUuid(), 4));
    Counts counts;
    ASSERT_TRUE (link.launch (-1, false, counts)); // the grid plays, so a launch scope is open
    link.rig.putCell (1, 0, cellNotes); // a four-note file, as row 4's
    const auto file = juce::File (link.rig.processor->getStackModel().getCell (1, 0).filePath);
    const auto firstNote = link.side.notes.size();
    link.rig.processor->loadMidiFileForRow (4, file, -1, 120, {});
    ASSERT_NE (link.rig.published (4).hasNotes, 0);
    link.lockStep (200); // one bar
    int ons = 0;
    for (auto i = firstNote; i < link.side.notes.size(); ++i)
        ons += link.side.notes[i].on ? 1 : 0;
    EXPECT_EQ (ons, cellNotes) << "the Receiver's own scheduler plays row 4";
}

// A seek in a playing cell restarts its loop at the new place in the Receiver too:
// on the host clock the Receiver plays the row from the snapshot, so the snapshot
// carries where the loop's beat 0 now lies.
TEST (ReceiverRowDelivery, ASeekRestartsTheRowsLoopThereInItsReceiver)
{
    DeliveryLink link (true);
    link.side.head.playing = true;
    link.side.head.ppqPosition = link.rig.head.ppqPosition;
    Counts counts;
    ASSERT_TRUE (link.launch (-1, false, counts));
    link.lockStep (8);
    const auto info = link.rig.processor->getGridPlaybackInfo()[0];
    ASSERT_TRUE (info.playing);
    ASSERT_FALSE (info.playheadInternalClock);
    // Half a loop away from where the row plays now, between two notes.
    const double now = link.rig.head.ppqPosition;
    const double phase = std::fmod (now - info.playheadStartPpq, (double) cellNotes);
    const double fraction = std::fmod (std::floor (phase) + 2.5, (double) cellNotes) / cellNotes;
    const auto firstNote = link.side.notes.size();
    ASSERT_TRUE (link.rig.processor->restartStackCellAt (0, 0, fraction));
    EXPECT_EQ (link.rig.published (0).realign, 1);
    link.lockStep ((int) (cellNotes / beatsPerBlock)); // one loop
    const auto played = link.countsSince (firstNote);
    int first = -1;
    for (auto i = firstNote; i < link.side.notes.size() && first < 0; ++i)
        if (link.side.notes[i].on)
            first = link.side.notes[i].pitch;
    const int expected = firstPitch + ((int) std::floor (phase) + 3) % cellNotes;
    EXPECT_EQ (first, expected) << "the loop goes on from the seek's place, not its old phase";
    for (int i = 0; i < cellNotes; ++i)
        EXPECT_EQ (played.ons[(size_t) i], 1) << describe (played);
}

INSTANTIATE_TEST_SUITE_P (DoruvuAndReceiverHosts, ReceiverRowDeliveryTransports,
                          ::testing::Combine (::testing::Bool(), ::testing::Bool()),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param) ? "DoruvuPlays" : "DoruvuStopped")
                                     + (std::get<1> (info.param) ? "ReceiverPlays" : "ReceiverStopped");
                          });
} // namespace
