// The audio thread's diagnostic records and the heartbeat thread's lines made of them.
#include "receiver/ReceiverDiagnostics.h"
#include "receiver/ReceiverProcessor.h"

#include "receiver/ReceiverLocalAudition.h"
#include "registry/ReceiverRegistration.h"
#include "registry/SessionRegistry.h"
#include "registry/RegistryAtomics.h"
#include "registry/audio/MidiStreamProducer.h"
#include "tests/receiver/LocalAuditionTestFile.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using D = ReceiverDiagnostics;

// Values go in by position, so a list must follow the field order of its record. publish() comes
// last, when every value is in place, and makes the record count as moved.
void fill (ReceiverDiagRecord& record, std::initializer_list<double> values)
{
    int i = 0;
    for (const auto value : values)
        record.set (i++, value);
    record.publish();
}

// Runs one cycle of the log and gathers its lines in the order written; the result is empty when
// no record moved since the last cycle.
juce::StringArray linesOf (ReceiverDiagnosticLog& log, const ReceiverDiagnostics& records,
                           const ReceiverDiagnosticLog::Context& context)
{
    juce::StringArray lines;
    log.writeNewLines (records, context, [&] (const juce::String& line) { lines.add (line); });
    return lines;
}

// A prepared Receiver under a play head the test controls. registry is the test's own view of the
// registry in which the Receiver claims its slot. The play head is declared before the receiver,
// so it is still there while the receiver is destroyed.
struct ReceiverRig
{
    SessionRegistry registry;
    quillo::test::ScriptedPlayHead head;
    QuilloReceiverProcessor receiver;

    ReceiverRig()
    {
        head.playing = true;
        head.sampleRate = 48000.0;
        receiver.setPlayHead (&head);
        receiver.prepareToPlay (48000.0, 512);
    }

    // Slot 0 by number, which is why the tests using the rig first assert that the Receiver got
    // it.
    quillo::registry::ReceiverSlot& slot() { return registry.layout()->receivers[0]; }

    void send (int offset, std::vector<uint8_t> bytes)
    {
        // ASSERT_TRUE leaves send() and not the test, so after a failed append the test itself
        // runs on.
        ASSERT_TRUE (quillo::registry::MidiStreamProducer::append (slot(), offset, bytes.data(), (int) bytes.size()));
    }

    // The play head moves after the block, so a position set before the call is where that block
    // starts. At 120 bpm one block is 512 / 48000 * 2 = 0.021333 beats.
    juce::MidiBuffer block()
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        receiver.processBlock (audio, midi);
        head.advance (512, 48000.0);
        return midi;
    }

    const ReceiverDiagnostics& records() const { return receiver.getDiagnostics(); }
};
} // namespace

TEST (ReceiverDiagnosticLog, WritesOneLinePerMovedRecordInTheFixedOrder)
{
    ReceiverDiagnostics records;
    // The records are filled in the reverse of the expected line order, so the order of the lines
    // cannot come from the order of publishing.
    fill (records.firstNoteRec, { 10, 60, 4.5, 1234, D::endByClipFlush, 64, 2 });
    fill (records.localOff, { 0, 17, 96000, 2.25, 2.260667 });
    fill (records.localNote, { 7, 1, 10, 60, 3, 512, 95000, 2.0, 2.010667 });
    fill (records.localRec, { 7, 1, 96000, 2.0, 2.010667 });
    // A time of -1 is printed as it stands, while the two zeros at the end turn into barStart=n/a.
    fill (records.localEdge, { 7, 0, 512, 48000, -1, -0.5, -0.489333, 0, 0 });
    fill (records.stackRearm, { 99, 8.0, -1.0 });
    fill (records.localRearm, { 7, 12.5, -2.0 });
    // 4294967295 is the largest 32-bit sequence number. A double holds it exactly, and it must not
    // come out negative or in exponent form.
    fill (records.noteRx, { 4294967295.0, 0x99, 10, 36, 100, 700, 511, 512, 44100, 1.0, 1.0116, 3, 0, 0, 0, 0 });

    ReceiverDiagnosticLog::Context context;
    context.slot = 5;
    context.localLaunchMode = 3;
    context.lastPanicMask = 8;
    context.panicCount = 2;
    // The realign line has no record of its own: it appears because this count moved. Its jump is
    // host minus expected, 15.5 - 16.0 = -0.5.
    context.songRealignCount = 1;
    context.songExpectedPpq = 16.0;
    context.songHostPpq = 15.5;

    ReceiverDiagnosticLog log;
    const auto lines = linesOf (log, records, context);
    const juce::StringArray expected {
        "[REC-DIAG][NOTE-RX] ringSeq=4294967295 slot=5 status=0x99 ch=10 note=36 vel=100 rawOffset=700 appliedOffset=511 "
        "receiverBlock=512 sr=44100.0 hostPpq=1.000000..1.011600 drained=3 overflow=0 stale=0 backlog=0 decision=emit",
        "[REC-DIAG][LOCAL-REARM] commandGen=7 slot=5 fromPpq=12.500000 toPpq=-2.000000",
        "[REC-DIAG][STACK-REARM] generation=99 slot=5 fromPpq=8.000000 toPpq=-1.000000",
        "[REC-DIAG][LOCAL-EDGE] commandGen=7 slot=5 recording=0 receiverBlock=512 sr=48000.0 timeSamples=-1 "
        "hostPpq=-0.500000..-0.489333 barStart=n/a",
        "[SongPos] realign side=receiver slot=5 n=1 expectedPpq=16.000 hostPpq=15.500 jump=-0.500",
        "[REC-DIAG][LOCAL-REC] transition=START commandGen=7 slot=5 timeSamples=96000 hostPpq=2.000000..2.010667",
        "[REC-DIAG][LOCAL-NOTE] commandGen=7 slot=5 recording=1 ch=10 note=60 offset=3 receiverBlock=512 "
        "timeSamples=95000 hostPpq=2.000000..2.010667",
        "[REC-DIAG][LOCAL-OFF] commandGen=7 slot=5 recording=0 ch=10 note=60 offset=17 timeSamples=96000 "
        "hostPpq=2.250000..2.260667",
        "[REC-DIAG][FIRSTNOTE] slot=5 launch=TransportStart ch=10 note=60 onPpq=4.500000 lenSamples=1234 offSrc=flush "
        "offVel=64 panics=2 panicMask=8 cellPending=2",
    };
    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // The same records and the same realign count a second time: the log remembers what it has
    // written.
    EXPECT_TRUE (linesOf (log, records, context).isEmpty()) << "nothing moved";

    // Two fills between cycles give one line with the latest values.
    fill (records.localRearm, { 8, 1.0, -1.0 });
    fill (records.localRearm, { 9, 2.0, -4.0 });
    // A launch mode that changes on its own brings no line.
    context.localLaunchMode = 7;
    EXPECT_EQ (linesOf (log, records, context).joinIntoString ("\n"),
               "[REC-DIAG][LOCAL-REARM] commandGen=9 slot=5 fromPpq=2.000000 toPpq=-4.000000");
}

TEST (ReceiverDiagnostics, AStreamNoteOnIsCapturedOncePerTransportRun)
{
    ReceiverRig rig;
    ASSERT_EQ (rig.receiver.getSlotIndex(), 0);
    rig.head.ppqPosition = 8.0;
    rig.head.bpm = 120.0;
    const auto& rx = rig.records().noteRx;
    const quillo::test::LogMark log;

    // A controller goes first, so the note-on is entry 1 of the ring and the capture has to pass
    // over a message that is not a note.
    rig.send (0, { 0xb0, 7, 100 });
    // Offset 700 lies past the block of 512, so the note is applied at the last sample, 511, while
    // the record keeps both numbers.
    rig.send (700, { 0x91, 62, 90 });
    rig.block();
    ASSERT_EQ (rx.counter.load(), 1u);
    EXPECT_EQ (rx.get (D::rxSequence), 1.0) << "the second entry of a ring that starts at 0";
    EXPECT_EQ (rx.get (D::rxStatus), 0x91);
    EXPECT_EQ (rx.get (D::rxChannel), 2);
    EXPECT_EQ (rx.get (D::rxRawOffset), 700);
    EXPECT_EQ (rx.get (D::rxAppliedOffset), 511);
    EXPECT_EQ (rx.get (D::rxDrained), 2);
    EXPECT_DOUBLE_EQ (rx.get (D::rxStart), 8.0);
    // 120 bpm is two beats a second, so the block ends at 8 + 512 / 48000 * 2 = 8.021333.
    EXPECT_NEAR (rx.get (D::rxEnd), 8.0 + 512.0 / 48000.0 * 2.0, 1e-9);
    EXPECT_EQ (rx.get (D::rxDecision), 0);

    // The heartbeat thread logs it within a cycle or two.
    const auto line = juce::String ("[REC-DIAG][NOTE-RX] ringSeq=1 slot=0 status=0x91 ch=2 note=62 vel=90 rawOffset=700 "
                                    "appliedOffset=511 receiverBlock=512 sr=48000.0 hostPpq=8.000000..8.021333");
    // Waits up to 2 s in steps of 20 ms, since another thread writes the line.
    for (int i = 0; i < 100 && log.count (line) == 0; ++i)
        juce::Thread::sleep (20);
    EXPECT_EQ (log.count (line), 1);

    rig.send (0, { 0x91, 64, 90 });
    rig.block();
    EXPECT_EQ (rx.counter.load(), 1u) << "once per transport run";

    rig.head.playing = false;
    rig.send (0, { 0x91, 65, 90 });
    // This stopped block does two things: it takes the note out of the ring without a capture, and
    // it ends the transport run, so the next playing block may capture again.
    rig.block();
    EXPECT_EQ (rx.counter.load(), 1u) << "not while stopped";

    // The next run captures again; a batch that will be dropped says so.
    rig.head.playing = true;
    // Raised before the note is sent, so the batch holding the note is the one dropped.
    quillo::registry::atomicStore (rig.slot().overflowFlag, (int32_t) 1);
    rig.send (10, { 0x91, 66, 90 });
    rig.block();
    ASSERT_EQ (rx.counter.load(), 2u);
    // -1 because a dropped note has no place in the block.
    EXPECT_EQ (rx.get (D::rxAppliedOffset), -1);
    EXPECT_EQ (rx.get (D::rxOverflow), 1);
    EXPECT_EQ (rx.get (D::rxDecision), 1);
}

// The first note of an activated local clip while the host plays: its note-on, its
// release and the first-note record, which a stream panic may also end.
TEST (ReceiverDiagnostics, TheFirstLocalNoteIsFollowedToItsEnd)
{
    for (const bool endByPanic : { false, true })
    {
        SCOPED_TRACE (endByPanic ? "ended by a panic" : "ended by the clip");
        ReceiverRig rig;
        ASSERT_EQ (rig.receiver.getSlotIndex(), 0);
        rig.head.ppqPosition = 0.0;
        rig.head.bpm = 120.0;
        const auto uuid = rig.receiver.getReceiverUuid();
        ASSERT_TRUE (rig.registry.adoptReceiver (0, uuid, rig.receiver.getRegistration().getOwnerToken(), "session-d", 0));
        rig.block(); // the adoption restarted the stream: its panic comes here, before any note
        // Read after the adoption, which restarted the stream: the activation below has to name
        // the current generation.
        const auto generation = rig.registry.streamGeneration (0);
        ASSERT_TRUE (quillo::test::publishClipAndAwaitLoad (rig.registry, 0, uuid, "session-d", 3,
                                                            endByPanic ? "panic.qlac" : "clip.qlac"));
        ASSERT_TRUE (rig.registry.activateReceiverAuditionCommandIfMatches (0, generation, uuid, "session-d", 3));

        const auto& records = rig.records();
        // Stops at the block that brings the first note, so the panic below falls while that note
        // still sounds.
        for (int i = 0; i < 4 && records.localNote.counter.load() == 0; ++i)
            rig.block();
        ASSERT_EQ (records.localNote.counter.load(), 1u);
        EXPECT_EQ (records.localEdge.counter.load(), 1u);
        EXPECT_EQ (records.localNote.get (D::noteGeneration), 3);
        // Channel 1 and note 60 come from the test file's first event, 0x90 60 100.
        EXPECT_EQ (records.localNote.get (D::noteChannel), 1);
        EXPECT_EQ (records.localNote.get (D::noteNumber), 60);

        if (endByPanic)
        {
            quillo::registry::atomicStore (rig.slot().overflowFlag, (int32_t) 1);
            // The panic ends the first note in this block, long before the clip's own note-off. No
            // note-off message ended it, so there is no release velocity and the record says -1.
            rig.block();
            ASSERT_EQ (records.firstNoteRec.counter.load(), 1u);
            EXPECT_EQ (records.firstNoteRec.get (D::firstEndSource), D::endByPanic);
            EXPECT_EQ (records.firstNoteRec.get (D::firstEndVelocity), -1);
        }

        // One beat at 120 bpm is 24,000 samples: the clip's note-off comes in block 46.
        for (int i = 0; i < 60 && records.localOff.counter.load() == 0; ++i)
            rig.block();
        // The clip's note-off is recorded in both runs, also after a panic, but the first-note
        // record stays at its first end.
        ASSERT_EQ (records.localOff.counter.load(), 1u);
        ASSERT_EQ (records.firstNoteRec.counter.load(), 1u) << "the first end counts, once";
        EXPECT_EQ (records.firstNoteRec.get (D::firstNote), 60);
        if (! endByPanic)
        {
            EXPECT_EQ (records.firstNoteRec.get (D::firstEndSource), D::endByClip);
            // The release velocity is that of the clip's event 0x80 60 0.
            EXPECT_EQ (records.firstNoteRec.get (D::firstEndVelocity), 0);
            // The clip's note lasts one beat, half a second at 120 bpm, which is 24,000 samples at
            // 48 kHz. One sample either way allows for rounding from beats to samples.
            EXPECT_NEAR (records.firstNoteRec.get (D::firstLength), 24000.0, 1.0);
        }

        // A stop and a new run follow the first note again.
        rig.head.playing = false;
        // The Receiver learns of a stop from a block processed while stopped. Without this one the
        // two runs would look like a single run with a jump.
        rig.block();
        rig.head.playing = true;
        rig.head.ppqPosition = 0.0;
        for (int i = 0; i < 4 && records.localNote.counter.load() < 2; ++i)
            rig.block();
        EXPECT_EQ (records.localEdge.counter.load(), 2u);
    }
}

// With the host stopped, a cell's note-offs at a sample come before a stream note-on
// at that sample, so the stream's note is not cut by the cell's release.
TEST (ReceiverDiagnostics, StoppedCellNoteOffsPrecedeAStreamNoteOnAtOneSample)
{
    ReceiverRig rig;
    ASSERT_EQ (rig.receiver.getSlotIndex(), 0);
    const auto uuid = rig.receiver.getReceiverUuid();
    ASSERT_TRUE (rig.registry.adoptReceiver (0, uuid, rig.receiver.getRegistration().getOwnerToken(), "session-c", 0));

    auto snapshot = std::make_unique<CellSnapshot> (emptyCellSnapshot());
    snapshot->snapshotId = 5;
    snapshot->hasNotes = 1;
    snapshot->launchOnHost = 1; // published on the host clock: the Receiver plays it
    snapshot->channel = 1;
    snapshot->loopLengthBeats = 4.0;
    snapshot->tempoBpm = 120.0;
    snapshot->noteCount = 1;
    snapshot->sourceNoteCount = 1;
    // Three beats long in a four-beat loop. The loop below runs eight blocks at most, about 0.17
    // beats, so the note is still sounding when the host stops.
    snapshot->notes[0] = { 0.0, 3.0, 60, 100, 1, {} };
    quillo::registry::SnapshotProducerCursor cursor;
    ASSERT_TRUE (rig.registry.publishSnapshotIfMatches (0, uuid, "session-c", 0, cursor, *snapshot));

    rig.head.ppqPosition = 0.0;
    rig.head.bpm = 120.0;
    bool sounding = false;
    for (int i = 0; i < 8 && ! sounding; ++i)
        for (const auto m : rig.block())
            sounding = sounding || m.getMessage().isNoteOn();
    ASSERT_TRUE (sounding);

    rig.head.playing = false;
    // Same channel and pitch as the cell's note, at the sample where the stop releases it. In the
    // other order the release would silence this new note at once.
    rig.send (0, { 0x90, 60, 90 });
    std::vector<juce::MidiMessage> atZero;
    // Other messages at sample 0, such as controllers, are left out, so exactly one note-off and
    // one note-on must remain.
    for (const auto m : rig.block())
        if (m.samplePosition == 0 && (m.getMessage().isNoteOn() || m.getMessage().isNoteOff()))
            atZero.push_back (m.getMessage());
    ASSERT_EQ (atZero.size(), 2u);
    EXPECT_TRUE (atZero[0].isNoteOff());
    EXPECT_TRUE (atZero[1].isNoteOn());
}
