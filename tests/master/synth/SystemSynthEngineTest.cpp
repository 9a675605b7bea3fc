// The built-in General MIDI synthesiser over FluidSynth with the test SoundFont.
#include "master/synth/SystemSynthEngine.h"

#include "master/synth/SynthBackend.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using quillo::master::SystemSynthEngine;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// Gives the largest absolute sample from frame `from` to the end of the buffer, so `from` must not
// exceed its length.
float peak (const juce::AudioBuffer<float>& audio, int channel, int from = 0)
{
    return audio.getMagnitude (channel, from, audio.getNumSamples() - from);
}

// Each test starts with its own prepared and readied engine whose gate is still shut. Tests that
// need sound call waitForGate first, and the others use the shut gate as their starting point.
struct SynthFixture : ::testing::Test
{
    void SetUp() override
    {
        engine.prepare (rate, block);
        engine.ensureReadyForAudition();
        ASSERT_NE (engine.backend(), nullptr);
    }

    // The gate opens from a timer on the message thread, so messages have to be pumped here; a
    // plain sleep would keep the timer from firing.
    void waitForGate()
    {
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return engine.isReady(); }, quillo::test::failureDeadline));
    }

    // The audio buffer is new and cleared on each call while the engine keeps its state, so
    // successive calls act as successive blocks and a zero peak means that block added no sound.
    juce::AudioBuffer<float> render (const juce::MidiBuffer& midi, int frames = block)
    {
        juce::AudioBuffer<float> audio (2, frames);
        audio.clear();
        engine.renderBlock (midi, frames, audio);
        return audio;
    }

    SystemSynthEngine engine;
};

juce::MidiBuffer noteOn (int channel, int note, int offset = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), offset);
    return midi;
}

TEST_F (SynthFixture, SilentUntilTheWarmupGateThenTheFirstBlockPushesProgramsAndDefersItsNotes)
{
    EXPECT_FALSE (engine.isReady());
    const auto cold = render (noteOn (1, 60));
    EXPECT_EQ (peak (cold, 0), 0.0f);
    EXPECT_EQ (engine.deferredNotes.load(), 0); // not even deferred: nothing reached the synthesiser

    waitForGate();
    // This is the first block past the gate. It pushes the channel programs, and its note is held
    // back for a later block, so the block itself stays silent.
    const auto first = render (noteOn (1, 60, 10));
    EXPECT_EQ (engine.establishes.load(), 1);
    EXPECT_EQ (engine.deferredNotes.load(), 1);
    EXPECT_EQ (engine.flushedNotes.load(), 0);
    // The last note is packed as status, pitch and velocity, one byte each: 0x90 is a note-on for
    // channel 1, which gives 9437184 + 15360 + 100 = 9452644.
    EXPECT_EQ (engine.lastNote.load(), 0x90 * 65536 + 60 * 256 + 100);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ (engine.sentPrograms[(size_t) c], 0) << c;
    EXPECT_EQ (peak (first, 0), 0.0f);

    juce::AudioBuffer<float> later;
    // The held note is released during these empty blocks. Four of them are 2048 frames, about 43
    // ms at 48 kHz, and only the last is kept for the level check, so the note has time to build
    // up.
    for (int i = 0; i < 4; ++i)
        later = render ({});
    EXPECT_EQ (engine.flushedNotes.load(), 1);
    EXPECT_GT (peak (later, 0), 0.001f);
    EXPECT_GT (peak (later, 1), 0.001f);
}

TEST_F (SynthFixture, ProgramPrecedenceOverrideThenForcedThenInputWithTheDrumChannelExempt)
{
    waitForGate();
    std::array<int, 16> overrides;
    // A value of -1 means no override, so these channels fall through to the forced program.
    overrides.fill (-1);
    overrides[13] = 0; // channel 14
    engine.setChannelProgramOverrides (overrides);
    engine.setForcedProgram (33);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (10, 5), 0); // the kit channel keeps its input program
    render (midi);
    render ({});

    struct Row
    {
        int channel, program, bank;
    };
    // Channels 1, 2 and 16 take the forced 33, channel 14 takes its override 0 instead, and
    // channel 10 keeps the 5 from the input in bank 128. The engine's array counts channels from
    // 0, the backend's calls from 1.
    for (const auto& row : { Row { 1, 33, 0 }, Row { 2, 33, 0 }, Row { 10, 5, 128 }, Row { 14, 0, 0 }, Row { 16, 33, 0 } })
    {
        EXPECT_EQ (engine.sentPrograms[(size_t) row.channel - 1], row.program) << row.channel;
        EXPECT_EQ (engine.backend()->channelProgram (row.channel), row.program) << row.channel;
        EXPECT_EQ (engine.backend()->channelBank (row.channel), row.bank) << row.channel;
    }

    // Pinned channels drop program changes and bank selects; the kit channel takes them.
    juce::MidiBuffer pinned;
    // Controller 0 is bank select. If it got through, channel 2 would report a bank other than 0
    // below.
    pinned.addEvent (juce::MidiMessage::controllerEvent (2, 0, 1), 0);
    pinned.addEvent (juce::MidiMessage::programChange (2, 80), 0);
    pinned.addEvent (juce::MidiMessage::programChange (14, 80), 0);
    pinned.addEvent (juce::MidiMessage::programChange (10, 16), 0);
    render (pinned);
    EXPECT_EQ (engine.backend()->channelProgram (2), 33);
    EXPECT_EQ (engine.backend()->channelBank (2), 0);
    EXPECT_EQ (engine.backend()->channelProgram (14), 0);
    EXPECT_EQ (engine.backend()->channelProgram (10), 16);
    EXPECT_EQ (engine.backend()->channelBank (10), 128);
}

TEST_F (SynthFixture, ForcedProgramIsClampedAndLogged)
{
    waitForGate();
    quillo::test::ScopedLogCapture log;
    engine.setForcedProgram (200);
    EXPECT_EQ (engine.forcedProgram.load(), 127);
    engine.setForcedProgram (-5);
    EXPECT_EQ (engine.forcedProgram.load(), -1);
    // The previous value is logged as 127 rather than 200, which shows that the clamped number is
    // what was stored. At the lower end -5 becomes -1, the value for no forced program.
    EXPECT_EQ (log.countStartingWith ("[SystemSynth] setForcedProgram=-1 (prev=127"), 1);
}

TEST_F (SynthFixture, ABlockLargerThanPreparedIsNeitherDeliveredNorRendered)
{
    waitForGate();
    // An empty block takes the program push first, so that the silence of the next block comes
    // from its size and not from a deferral.
    render ({});
    // The engine was prepared for 512 frames and accepts slices up to the larger of 4096 and that,
    // so 8192 frames are too many.
    const auto audio = render (noteOn (1, 60), 8192);
    EXPECT_TRUE (engine.blockTooLarge.load());
    EXPECT_EQ (peak (audio, 0), 0.0f);
    EXPECT_EQ (engine.deferredNotes.load(), 0);
}

TEST_F (SynthFixture, PushesInConsecutiveBlocksDropTheDeferredNotes)
{
    waitForGate();
    render (noteOn (1, 60));
    // Marking the programs dirty makes the next block push them again. The note held by the
    // previous block is then dropped and counted instead of being played.
    engine.synthProgramsDirty = true;
    render ({});
    EXPECT_EQ (engine.droppedByNextEstablish.load(), 1);
    EXPECT_EQ (engine.establishes.load(), 2);
}

TEST_F (SynthFixture, DrumChannelPlaysAKitAndAllSoundOffSilencesWithinTheBlock)
{
    waitForGate();
    // With the program push done in this block, the drum note that follows is played directly and
    // not deferred.
    render ({});
    EXPECT_EQ (engine.backend()->channelBank (10), 128);
    render (noteOn (10, 38));
    juce::AudioBuffer<float> sounding;
    for (int i = 0; i < 3; ++i)
        sounding = render ({});
    EXPECT_GT (peak (sounding, 0), 0.001f);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::allSoundOff (10), 0);
    const auto silenced = render (off);
    // The check skips the first 128 frames, about 2.7 ms, which leaves the sound a short moment to
    // stop.
    EXPECT_LT (peak (silenced, 0, 128), 0.0001f);
}

TEST_F (SynthFixture, DeferredNotesBeyondTheListAreDroppedTogether)
{
    waitForGate();
    juce::MidiBuffer flood;
    // The first block after the gate defers its notes, and this sends one more than the list can
    // take. Channels run from 1 to 9, which avoids the drum channel, pitches from 30 to 89, and
    // offsets stay inside the block.
    for (int i = 0; i < SystemSynthEngine::maxDeferred + 1; ++i)
        flood.addEvent (juce::MidiMessage::noteOn (1 + i % 9, 30 + i % 60, (juce::uint8) 90), i % block);
    render (flood);
    EXPECT_EQ (engine.overflowNotes.load(), SystemSynthEngine::maxDeferred);
    // Nothing is flushed in the following block, so an overflow empties the whole list and no part
    // of it plays late.
    render ({});
    EXPECT_EQ (engine.flushedNotes.load(), 0);
}

TEST_F (SynthFixture, AReleaseBeforeTheGateFiresLeavesTheGateWithoutEffect)
{
    // SetUp has already started the gate's timer, so the release happens while it is pending.
    engine.releaseResources();
    // The gate's timer (100 ms) would have fired within this time.
    quillo::test::expectNothingHappensFor (std::chrono::milliseconds (250));
    EXPECT_FALSE (engine.isReady());
    EXPECT_EQ (engine.backend(), nullptr);
}

// The render buffer holds at least 4096 frames, whole groups of 4, and follows the block size.
TEST (SystemSynthPrepare, TheRenderBufferHoldsTheLargerOf4096AndTheBlockInGroupsOf4)
{
    SystemSynthEngine engine;
    // One engine runs through all cases, so 256 after 8192 also shows the buffer going back to its
    // minimum. For 5001 the slice limit stays 5001 while the buffer is rounded up to 5004.
    const std::pair<int, int> cases[] = { { 512, 4096 }, { 4096, 4096 }, { 4097, 4100 }, { 5001, 5004 }, { 8192, 8192 }, { 256, 4096 } };
    for (const auto& [largestBlock, frames] : cases)
    {
        engine.prepare (rate, largestBlock);
        EXPECT_EQ (engine.getMaxFramesPerSlice(), std::max (4096, largestBlock)) << largestBlock;
        EXPECT_EQ (engine.getRenderBufferFrames(), frames) << largestBlock;
    }
}

// The message thread was busy (a long paint) just before the synthesiser was readied,
// while the window's timers were due: the gate still stays shut its whole 100 ms. The
// gate is set just before the readying's last log line, so the time is counted from a
// moment later.
TEST (SystemSynthWarmup, TheGateStaysShutItsWholeTimeAfterABusyMessageThread)
{
    SystemSynthEngine engine;
    engine.prepare (rate, block);
    quillo::test::TimersKeptDue due;
    // The busy time is longer than the gate's 100 ms, so a gate timed from before the readying
    // would open at once.
    due.busyFor (std::chrono::milliseconds (150));
    engine.ensureReadyForAudition();
    const auto readied = juce::Time::getMillisecondCounterHiRes();
    ASSERT_NE (engine.backend(), nullptr);
    EXPECT_FALSE (engine.isReady());
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return engine.isReady(); }, quillo::test::failureDeadline));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - readied, 90.0);
}

// Teardown waits until no render is inside FluidSynth: a render thread keeps
// rendering while the message side tears the synthesiser down and readies it again.
TEST (SystemSynthTeardown, WaitsForTheRenderInsideTheBackend)
{
    SystemSynthEngine engine;
    engine.prepare (rate, block);
    std::atomic<bool> done { false };
    std::atomic<int> rendered { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        // Reserving the space once keeps the loop from allocating as it clears and refills the
        // buffer.
        midi.ensureSize (4096);
        int i = 0;
        while (! done.load())
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 40 + i % 40, (juce::uint8) 100), 0);
            buffer.clear();
            engine.renderBlock (midi, block, buffer);
            ++i;
            // The count is published after renderBlock returns, so a rising count proves that
            // whole blocks have finished.
            rendered = i;
        }
    });
    for (int round = 0; round < 30; ++round)
    {
        engine.ensureReadyForAudition();
        quillo::test::pumpMessagesUntil ([&] { return engine.isReady(); }, quillo::test::failureDeadline);
        const int before = rendered.load();
        // Waiting for at least four more blocks makes sure the render thread is active with the
        // gate open when the teardown below begins.
        quillo::test::pumpMessagesUntil ([&] { return rendered.load() > before + 3; }, quillo::test::failureDeadline);
        // Even rounds release and then prepare, odd rounds prepare over a live synthesiser, so
        // both ways of tearing it down meet a running render.
        if (round % 2 == 0)
            engine.releaseResources();
        engine.prepare (rate, block);
    }
    // The thread uses the engine and both atomics by reference, so it has to be joined before they
    // go out of scope.
    done = true;
    audio.join();
    EXPECT_GT (rendered.load(), 30);
}
} // namespace
