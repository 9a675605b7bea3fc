// The preview's end of the Doruvu's block: the built-in synthesiser fed by an
// audition, one-shot preview notes, alignment at transport start, the status words.
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "master/audition/AuditionStateReport.h"
#include "master/playback/BlockStatus.h"
#include "master/playback/GridRows.h"
#include "master/synth/SystemSynthEngine.h"
#include "registry/SessionRegistry.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

namespace
{
using Mode = QuilloMasterProcessor::UnifiedOutputMode;
constexpr double rate = 48000.0;
// At 48000 Hz a block lasts about 10.7 ms, so 40 blocks are about 0.43 s. That is less than one
// beat at 120 BPM.
constexpr int previewBlock = 512;

struct PreviewFixture : ::testing::Test
{
    void SetUp() override
    {
        // The random part of the name gives each test its own folder, so that removing it in
        // TearDown cannot take away another test's file.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("preview-" + juce::Uuid().toString());
        std::vector<quillo::test::TestNote> notes;
        // One note per beat on pitches 48 to 55, each 440 of 480 ticks long. Eight beats make the
        // two bars that the alignment test calculates with.
        for (int i = 0; i < 8; ++i)
            notes.push_back ({ 48 + i, i * 480, 440, 110 });
        file = quillo::test::MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (folder.getChildFile ("keys.mid"));
        processor.prepareToPlay (rate, previewBlock);
    }
    void TearDown() override { folder.deleteRecursively(); }

    // Returns the highest peak of the first channel over all blocks. One MIDI buffer is used
    // throughout, so lastMidi receives what it holds after the final block, not a collection of
    // them all.
    float renderBlocks (int count, juce::MidiBuffer* lastMidi = nullptr)
    {
        float loudest = 0.0f;
        juce::AudioBuffer<float> audio (2, previewBlock);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            processor.processBlock (audio, midi);
            loudest = std::max (loudest, audio.getMagnitude (0, previewBlock));
            // The head moves after the block, so the first block renders at the position the test
            // has set.
            head.advance (previewBlock, rate);
        }
        if (lastMidi != nullptr)
            *lastMidi = midi;
        return loudest;
    }

    void audition()
    {
        processor.auditionFile (file, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    }

    // A Receiver claimed for the row, chosen as the audition's output, the host playing and
    // the audition started on its stream; its slot is -1 when it could not be claimed.
    quillo::test::AdoptedReceiver auditionOnAReceiver (int row)
    {
        // The claim comes first because the output is chosen by the uuid it returns. The play head
        // is running before the audition starts, so the clip begins with the host already playing.
        auto& registry = *processor.getSessionRegistry();
        EXPECT_TRUE (registry.isMapped());
        const auto receiver = quillo::test::claimAndAdopt (registry, processor.getSessionId(), row);
        if (receiver.slot < 0)
            return receiver;
        processor.setAuditionReceiver (receiver.uuid);
        processor.applyUnifiedOutputMode (Mode::receiver, false);
        head.sampleRate = rate;
        head.playing = true;
        processor.setPlayHead (&head);
        audition();
        return receiver;
    }

    QuilloMasterProcessor processor;
    quillo::test::ScriptedPlayHead head;
    juce::File folder, file;
};

TEST_F (PreviewFixture, AnAuditionOnTheGmOutputSoundsOnceTheSynthIsReady)
{
    processor.applyUnifiedOutputMode (Mode::systemSynth, false);
    audition();
    // The clip waits at its start while the synthesiser warms up; nothing is lost.
    EXPECT_EQ (renderBlocks (3), 0.0f);
    // The silent blocks above must be counted as held, which tells a waiting clip from one that
    // plays unheard.
    EXPECT_GE (processor.warmupHeldBlocks.load(), 3);
    // Getting the synthesiser ready needs the message loop; rendering blocks alone would not bring
    // it there.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return processor.getSystemSynth().isReady(); }, quillo::test::failureDeadline));
    EXPECT_GT (renderBlocks (40), 0.01f);

    // Capturing starts after rendering, so the lines counted below are those that getAuditionState
    // writes from the counters the blocks left behind.
    quillo::test::ScopedLogCapture log;
    processor.getAuditionState();
    EXPECT_EQ (log.countStartingWith ("[GridClock] outTarget=2 "), 1);
    EXPECT_EQ (log.countStartingWith ("[SystemSynth] First-note defer: establishes="), 1);
    processor.getAuditionState();
    EXPECT_EQ (log.lines().size(), 2); // unchanged counters write nothing
}

TEST_F (PreviewFixture, PreviewNotesReachTheHostWithTheDirectOutputAndWaitForTheSynthOtherwise)
{
    processor.applyUnifiedOutputMode (Mode::direct, false);
    EXPECT_TRUE (processor.playPreviewNote (38));
    juce::MidiBuffer midi;
    renderBlocks (1, &midi);
    int notes = 0;
    for (const auto meta : midi)
    {
        const auto message = meta.getMessage();
        // A preview note goes out on channel 10, the General MIDI drum channel, with its number
        // unchanged.
        notes += message.isNoteOn() && message.getChannel() == 10 && message.getNoteNumber() == 38 ? 1 : 0;
    }
    EXPECT_EQ (notes, 1);

    // The ring keeps one entry free.
    int queued = 0;
    // The block rendered above has already taken the first note out, so the ring starts empty. It
    // accepts 63 notes and refuses the 64th; the limit of 100 ends the loop should it never
    // refuse.
    while (processor.playPreviewNote (36) && queued < 100)
        ++queued;
    EXPECT_EQ (queued, 63);
}

TEST_F (PreviewFixture, PreviewNotesSoundOnTheSynthWhenItIsReady)
{
    processor.applyUnifiedOutputMode (Mode::systemSynth, false);
    processor.playPreviewNote (38);
    // The note is queued before the synthesiser is ready. It must survive these silent blocks,
    // because nothing is queued again before sound is expected.
    EXPECT_EQ (renderBlocks (2), 0.0f);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return processor.getSystemSynth().isReady(); }, quillo::test::failureDeadline));
    EXPECT_GT (renderBlocks (10), 0.001f);
}

TEST_F (PreviewFixture, StartingTheTransportAlignsAClipPlayingAtTheHostTempo)
{
    QuilloSettings settings;
    settings.setDawSyncEnabled (true);
    settings.setAutoFollowDAWTransport (true);
    // The two switches were changed in the settings and not on the processor, whose mirrors take
    // them over with this call.
    processor.refreshDawSyncMirrorsFromSettings();
    processor.applyUnifiedOutputMode (Mode::direct, false);
    head.sampleRate = rate;
    processor.setPlayHead (&head);
    audition(); // a two-bar clip
    // The clip plays first while the host stands still, so that there is a running clip to align
    // when the transport starts.
    renderBlocks (4);

    quillo::test::ScopedLogCapture log;
    // Position 10 in a clip of 8 beats is beat 2 of its second pass, and 2 / 8 gives the 0.25
    // expected below.
    head.ppqPosition = 10.0;
    head.playing = true;
    renderBlocks (1);
    const auto& status = processor.getBlockStatus();
    EXPECT_EQ (status.previewAlignCount.load(), 1);
    EXPECT_EQ (status.previewAlignReason.load(), 0);
    EXPECT_DOUBLE_EQ (status.previewAlignNorm.load(), 0.25);
    EXPECT_EQ (status.hostPlaying.load(), 1);
    processor.getAuditionState();
    EXPECT_TRUE (log.contains ("[PreviewAlign] transport start -> aligned norm=0.2500"));
    processor.setPlayHead (nullptr);
}

TEST_F (PreviewFixture, TheStopButtonPanicsTheSynth)
{
    processor.applyUnifiedOutputMode (Mode::systemSynth, false);
    // Waiting before the audition starts means the clip is not held back, so the 20 blocks below
    // can be heard.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return processor.getSystemSynth().isReady(); }, quillo::test::failureDeadline));
    audition();
    EXPECT_GT (renderBlocks (20), 0.001f);
    // The panic is requested before the stop, and the next block carries it out. That block's
    // level is ignored because it may still contain sound; the one after it has to be silent.
    processor.synthPanicRequested = true;
    processor.stopAudition();
    renderBlocks (1);
    // Sustain, notes and sound are off on every channel: the synthesiser falls silent.
    EXPECT_LT (renderBlocks (1), 0.001f);
}
TEST_F (PreviewFixture, TheFirstNoteStreamedToAReceiverIsReportedOncePerHostStart)
{
    const auto receiver = auditionOnAReceiver (0);
    ASSERT_GE (receiver.slot, 0);

    quillo::test::ScopedLogCapture log;
    renderBlocks (30);
    processor.getAuditionState();
    // More blocks on the same host start: the second report must not add another line, so the
    // count below stays at 1.
    renderBlocks (30);
    processor.getAuditionState();
    const auto prefix = "[REC-DIAG][NOTE-TX] ringSeq=0 slot=" + juce::String (receiver.slot);
    EXPECT_EQ (log.countStartingWith ("[REC-DIAG][NOTE-TX] "), 1);
    EXPECT_EQ (log.countStartingWith (prefix + " epoch="), 1);
    bool detail = false;
    // All details must stand in the same line. They match the clip's first note, pitch 48 at
    // velocity 110 on channel 1, sent at the rate of the play head.
    for (const auto& line : log.lines())
        detail = detail || (line.startsWith ("[REC-DIAG][NOTE-TX] ") && line.contains (" status=0x90 ch=1 note=48 vel=110 ")
                            && line.contains (" sr=48000.0 hostPpq="));
    EXPECT_TRUE (detail);
    processor.setPlayHead (nullptr);
}

// A Receiver that has been playing the streamed clip, which it then takes over to play itself.
struct LocalAuditionFixture : PreviewFixture
{
    void SetUp() override
    {
        // The base part has to run first: it writes the file and prepares the processor that the
        // audition needs.
        PreviewFixture::SetUp();
        receiver = auditionOnAReceiver (-1);
        ASSERT_GE (receiver.slot, 0);
        auto& registry = *processor.getSessionRegistry();
        renderBlocks (10); // note 48 sounds on the Receiver's stream
        // Empties the ring of what was streamed so far, so that a test sees only what follows the
        // takeover.
        quillo::test::drainRing (registry, receiver.slot);

        // Built from the same file as the running audition, so the Receiver takes over the clip it
        // has been hearing.
        const auto clip = AuditionEngine::buildClipFromFile (file.getFullPathName(), {}, -1, 0.0, nullptr, false);
        ASSERT_NE (clip, nullptr);
        ASSERT_TRUE (processor.stageReceiverLocalAudition (*clip, false));
    }
    void TearDown() override
    {
        // The play head is a member declared after the processor and is destroyed before it, so
        // the processor must let go of it here.
        processor.setPlayHead (nullptr);
        PreviewFixture::TearDown();
    }
    // Reading takes the entries out: a second call returns what was written since the first, which
    // is how the tests tell new traffic from old.
    std::vector<quillo::registry::MidiRingEntry> ring() { return quillo::test::drainRing (*processor.getSessionRegistry(), receiver.slot); }

    quillo::test::AdoptedReceiver receiver;
};

TEST_F (LocalAuditionFixture, TheStreamIsSilencedOnceAndThenLeftAlone)
{
    renderBlocks (3);
    const auto flushed = ring();
    ASSERT_EQ (flushed.size(), 16u * 3u + 1u); // sustain, notes and sound off per channel, then the held note
    // 0xb0 is a control change on channel 1 and 64 is the sustain pedal. Entries 0 to 2 belong to
    // channel 1, and entry 3 is already the note-off for 48, so the held note ends before channel
    // 2 gets its messages.
    EXPECT_EQ (flushed[0].data[0], 0xb0);
    EXPECT_EQ (flushed[0].data[1], 64);
    EXPECT_EQ (flushed[3].data[0], 0x80);
    EXPECT_EQ (flushed[3].data[1], 48);
    renderBlocks (40);
    EXPECT_TRUE (ring().empty());
}

TEST_F (LocalAuditionFixture, PreviewNotesSoundOnTheSynthInsteadOfTheStream)
{
    renderBlocks (1);
    // Throws away the messages that silence the stream, so the final check for an empty ring
    // speaks for the preview note alone.
    ring();
    processor.prepareSynthForPreviewNotes();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return processor.getSystemSynth().isReady(); }, quillo::test::failureDeadline));
    renderBlocks (2); // the programs go out first
    processor.playPreviewNote (38);
    EXPECT_GT (renderBlocks (10), 0.001f);
    EXPECT_TRUE (ring().empty());
}

TEST_F (PreviewFixture, GridRowsOnTheSynthGiveTheirProgramsToItsChannels)
{
    // Starts from an empty snapshot, so only the fields this test depends on are filled in: one
    // note of one beat in a loop of four.
    CellSnapshot cell = emptyCellSnapshot();
    cell.snapshotId = 1;
    cell.cellKey = 5;
    cell.hasNotes = 1;
    cell.channel = 2;
    cell.program = 33;
    cell.loopLengthBeats = 4.0;
    cell.noteCount = 1;
    cell.notes[0].start = 0.0;
    cell.notes[0].length = 1.0;
    cell.notes[0].note = 40;
    cell.notes[0].velocity = 100;
    cell.notes[0].channel = 2;
    // Set before publishing, this sends row 1 to the synthesiser.
    processor.getGridRows().rowGmMirror[1] = true;
    processor.publishLocallyAndBroadcast (1, cell, nullptr);
    renderBlocks (2);
    auto& synth = processor.getSystemSynth();
    // The array counts channels from zero, so channel 14 is entry 13. The cell's own channel, 2,
    // does not choose the entry. Entry 0 keeps -1, the value for no override.
    EXPECT_EQ (synth.channelProgramOverrides[13].load(), 33); // row 1 plays on channel 14
    EXPECT_EQ (synth.channelProgramOverrides[0].load(), -1);
}
} // namespace
