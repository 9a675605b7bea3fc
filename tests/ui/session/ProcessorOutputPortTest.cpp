#include "ui/session/ProcessorOutputPort.h"

#include "app/settings/QuilloSettings.h"
#include "master/audition/AuditionController.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/playback/PreviewPath.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/MessagePump.h"
#include "ui/session/WindowSession.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// What the audio thread takes from the processor's one-shot ring for its next block.
std::vector<std::array<int, 3>> takeFromRing (QuilloMasterProcessor& processor)
{
    auto& path = processor.getPreviewPath();
    quillo::master::PreviewPath::Block block;
    block.numSamples = 512;
    block.sampleRate = 44100.0;
    path.takePreviewNotes (block);
    juce::MidiBuffer taken;
    path.appendPreviewToAudition (taken, 512);
    std::vector<std::array<int, 3>> messages;
    for (const auto m : taken)
        messages.push_back ({ m.data[0], m.data[1], m.data[2] });
    return messages;
}
} // namespace

// A preview message the window queues reaches the audio thread's next block; with no
// audio running the ring fills at 63 messages, and the processor counts what it refuses.
TEST (ProcessorOutputPort, PreviewMessagesReachTheAudioThreadAndAFullRingIsCounted)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& output = session.output();
    takeFromRing (processor);
    ASSERT_TRUE (output.queuePreviewMessage (0x99, 38, 100));
    ASSERT_TRUE (output.queuePreviewMessage (0x89, 38, 0));
    EXPECT_EQ (takeFromRing (processor), (std::vector<std::array<int, 3>> { { 0x99, 38, 100 }, { 0x89, 38, 0 } }));
    EXPECT_TRUE (takeFromRing (processor).empty());

    for (int i = 0; i < 63; ++i)
        ASSERT_TRUE (output.queuePreviewMessage (0x99, 40, 100)) << i;
    EXPECT_EQ (processor.previewOverflowCount(), 0);
    EXPECT_FALSE (output.queuePreviewMessage (0x89, 40, 0));
    EXPECT_EQ (processor.previewOverflowCount(), 1);
}

// The output the header chooses is the processor's; an instrument choice clamps the
// program, drums keep the forced one, and Auto stores -1.
TEST (ProcessorOutputPort, TheChosenOutputIsTheProcessorsAndAnInstrumentChoiceClamps)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& output = session.output();
    using Mode = quillo::ui::OutputPort::Mode;
    for (const auto mode : { Mode::direct, Mode::systemSynth, Mode::direct })
    {
        output.chooseOutputMode (mode);
        EXPECT_EQ ((int) processor.getUnifiedOutputMode(), (int) mode);
        EXPECT_EQ (output.getOutputMode(), mode);
    }
    auto& audition = processor.getAuditionController();
    output.chooseAuditionInstrument (40, false);
    EXPECT_EQ (audition.auditionGmInstrument, 40);
    output.chooseAuditionInstrument (-1, true);
    EXPECT_EQ (audition.auditionGmInstrument, 40);
    EXPECT_TRUE (audition.auditionGmDrums.load());
    output.chooseAuditionInstrument (-1, false);
    EXPECT_EQ (audition.auditionGmInstrument, -1);
    output.chooseAuditionInstrument (500, false);
    EXPECT_EQ (audition.auditionGmInstrument, 127);
}

// Moving the audition to the drum channel or back asks the audio thread to end the notes
// the synthesiser holds, once; another instrument on the same channel asks nothing.
TEST (ProcessorOutputPort, AChangeOfTheDrumChannelEndsTheSynthesisersHeldNotesOnce)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& output = session.output();
    auto& changed = processor.getPreviewPath().auditionDrumsChannelChanged;
    changed = false;
    const struct
    {
        int program;
        bool drums, asks;
    } cases[] = { { -1, true, true }, { -1, true, false }, { 40, false, true }, { 12, false, false }, { -1, true, true } };
    for (const auto& c : cases)
    {
        output.chooseAuditionInstrument (c.program, c.drums);
        EXPECT_EQ (changed.exchange (false), c.asks) << c.program << " " << c.drums;
    }
}

//==== What the settings pages ask of the output ===============================

// The volume the Audio page sets is the processor's and is stored for the next
// processor; a fresh one starts at half. Setting it leaves a running test chord alone.
TEST (ProcessorOutputPort, TheSynthVolumeIsStoredAndTheTestChordIsTheProcessors)
{
    {
        QuilloMasterProcessor processor;
        quillo::ui::WindowSession session { processor };
        auto& output = session.output();
        EXPECT_FLOAT_EQ (output.getSynthMasterVolume(), 0.5f);
        output.setSynthMasterVolume (0.8f);
        EXPECT_FLOAT_EQ (processor.getSynthMasterVolume(), 0.8f);
        EXPECT_FLOAT_EQ ((float) (double) QuilloSettings().getValue ("synthMasterVolume", 0.0), 0.8f);
    }
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& output = session.output();
    EXPECT_NEAR (output.getSynthMasterVolume(), 0.8f, 1e-6f);

    output.playSynthTest();
    EXPECT_TRUE (processor.synthTestActive.load());
    output.setSynthMasterVolume (0.5f);
    EXPECT_FLOAT_EQ (processor.getSynthMasterVolume(), 0.5f);
    EXPECT_TRUE (processor.synthTestActive.load());
    output.stopSynthTest();
    EXPECT_FALSE (processor.synthTestActive.load());
    output.playSynthTest();
    EXPECT_TRUE (processor.synthTestActive.load());
}

// The MIDI page reads the sink's published state as it stands; a device chosen that no
// system lists is missing, and clearing it leaves the built-in sound with no selection.
TEST (ProcessorOutputPort, TheMidiOutputDeviceIsTheSinksAndClearingItSelectsNone)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& output = session.output();
    auto& engine = processor.getMidiOutputSink().getEngine();
    using State = quillo::master::MidiOutputSink::State;
    for (const auto state : { State::idle, State::open, State::missing, State::openFailed })
    {
        SCOPED_TRACE ((int) state);
        // No device is selected, so the worker leaves the published state alone.
        engine.deviceState = (int32_t) state;
        engine.activeEpoch = state == State::open ? 7 : 0;
        const auto device = output.getMidiOutputDevice();
        EXPECT_EQ (device.state, (int) state);
        EXPECT_EQ (device.active, state == State::open);
    }
    engine.deviceState = (int32_t) State::idle;
    engine.activeEpoch = 0;

    const auto generation = engine.selectGeneration.load();
    output.chooseMidiOutputDevice ("ghost-port-id", "Ghost Synth");
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return output.getMidiOutputDevice().state == (int) State::missing; },
                                                  quillo::test::failureDeadline));
    EXPECT_GT (engine.selectGeneration.load(), generation);
    EXPECT_EQ (output.getMidiOutputDevice().selectedId, "ghost-port-id");
    EXPECT_EQ (output.getMidiOutputDevice().selectedName, "Ghost Synth");

    output.clearMidiOutputDevice();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return output.getMidiOutputDevice().state == (int) State::idle; },
                                                  quillo::test::failureDeadline));
    EXPECT_TRUE (engine.getSelectedId().isEmpty());
    EXPECT_TRUE (output.getMidiOutputDevice().selectedId.isEmpty());
}

// Drums on channel 10 are stored under the key the MIDI page reads; the remote control
// the AI page resets is the processor's.
TEST (ProcessorOutputPort, TheDrumChannelIsStoredAndTheRemoteControlIsTheProcessors)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& output = session.output();
    output.setAuditionDrumsOnChannel10 (true);
    EXPECT_TRUE ((bool) QuilloSettings().getValue ("auditionDrumsOnChannel10", false));
    EXPECT_TRUE (output.getAuditionDrumsOnChannel10());
    output.setAuditionDrumsOnChannel10 (false);
    EXPECT_FALSE ((bool) QuilloSettings().getValue ("auditionDrumsOnChannel10", true));
    EXPECT_FALSE (output.getAuditionDrumsOnChannel10());

    output.setRemoteControlEnabledFromUi (true);
    EXPECT_TRUE (processor.isRemoteControlEnabled());
    EXPECT_TRUE (output.isRemoteControlEnabled());
    output.setRemoteControlEnabledFromUi (false);
    EXPECT_FALSE (processor.isRemoteControlEnabled());
}
