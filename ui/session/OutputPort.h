#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

namespace quillo::master
{
enum class AutoFollowTarget : int32_t;
struct RemoteDefinitionChange;
}

namespace quillo::ui
{
// Where the Doruvu's sound and messages go: the output mode, the built-in
// synthesiser and its preview notes, the MIDI output device, the controller input's
// name and the actions it sends the window, the remote control server and the host's plug-in format. Message thread.
// The session implements it over the processor (ProcessorOutputPort); tests use FakeOutputPort.
class OutputPort
{
public:
    virtual ~OutputPort() = default;

    virtual bool isReceiverOutput() const = 0;
    virtual bool isDirectOutput() const = 0;

    virtual bool isSystemSynthAvailable() const = 0;
    // The program every channel plays, below 0 for none.
    virtual int getForcedSynthProgram() const = 0;
    virtual void setChannelProgramOverrides (const std::array<int, 16>& programs) = 0;
    // Clamped to 0-1; returns the value stored.
    virtual float setSynthMasterVolume (float volume) = 0;
    virtual float getSynthMasterVolume() const = 0;
    virtual void playSynthTest() = 0;
    virtual void stopSynthTest() = 0;
    virtual void setAuditionDrumsOnChannel10 (bool enabled) = 0;
    virtual bool getAuditionDrumsOnChannel10() const = 0;

    // False when the preview-note ring is full.
    virtual bool queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2) = 0;
    virtual bool isMidiOutputDeviceOpen() const = 0;
    // Without an open MIDI output device, readies the built-in synthesiser for further notes.
    virtual void prepareSynthForPreviewNotes() = 0;

    // The MIDI output device as the window shows it, read at once.
    struct MidiOutputDevice
    {
        int state = 0; // the sink's State: 0 idle, 1 open, 2 missing, 3 open failed
        bool active = false; // a device is open for the notes
        juce::String selectedId, selectedName, openedName;
    };
    virtual MidiOutputDevice getMidiOutputDevice() const = 0;
    // The chosen device is opened and remembered in the settings.
    virtual void chooseMidiOutputDevice (const juce::String& identifier, const juce::String& name) = 0;
    // The device's test note; a later device choice makes a pending one a no-op.
    virtual void sendDeviceTestNote() = 0;
    virtual void stopDeviceTestNote() = 0;
    virtual void clearMidiOutputDevice() = 0;
    // The controller's device name, empty when none is open.
    virtual juce::String getControllerInputName() const = 0;

    virtual bool isRemoteControlEnabled() const = 0;
    virtual void setRemoteControlEnabledFromUi (bool enabled) = 0;
    // The port the remote control server listens on; 0 while none listens.
    virtual int getRemoteControlListeningPort() const = 0;

    // The host's plug-in format (juce::AudioProcessor::WrapperType).
    virtual int getWrapperType() const = 0;

    //==== The header's output choices and DAW setup =============================
    enum class Mode
    {
        systemSynth = 0,
        receiver = 1,
        direct = 2
    };
    virtual Mode getOutputMode() const = 0;
    // The user's choice of output: stored, and the processor's mirrors follow.
    virtual void chooseOutputMode (Mode mode) = 0;
    // The Receiver the browser audition plays on; empty for none.
    virtual void setAuditionReceiver (const juce::String& uuid) = 0;
    virtual juce::String getAuditionReceiverUuid() const = 0;
    // The built-in synthesiser's preview instrument: a program (below 0 automatic) or the drum kit.
    virtual int getAuditionInstrument() const = 0;
    virtual bool isAuditionDrums() const = 0;
    // The notes held on the direct output end and every channel's program is sent again;
    // a melodic choice also forces the program.
    virtual void chooseAuditionInstrument (int program, bool drums) = 0;
    // Every preview destination falls silent at the audio thread's next block.
    virtual void silenceEveryOutput() = 0;
    // Whether each grid row also plays on the built-in synthesiser, read at once.
    virtual std::array<bool, 4> getRowsOnSynth() const = 0;
    virtual bool isDawSyncEnabled() const = 0;
    virtual bool isAutoFollowDAWTransport() const = 0;
    virtual quillo::master::AutoFollowTarget getAutoFollowTarget() const = 0;
    virtual void setAutoFollowTarget (quillo::master::AutoFollowTarget target) = 0;
    // The processor's LaunchQuantization: 0 bar, 1 beat, 2 song.
    virtual int getLaunchQuantization() const = 0;
    // The processor stages or drops the transport-start clip after a launch setting changed.
    virtual void refreshTransportStartArm() = 0;
    //==== What the remote commands and the controller input ask of the window ====
    virtual void setRemoteHandlers (std::function<bool (bool isGenre, const juce::String& name)> showBrowse,
                                    std::function<void (const quillo::master::RemoteDefinitionChange&)> definitionChange) = 0;
    virtual void setControllerHandlers (std::function<void (int action)> action, std::function<void (int column)> columnFill,
                                        std::function<void (int row, int column)> cellFlash) = 0;
    // Both above are emptied.
    virtual void clearRemoteAndControllerHandlers() = 0;
    // The cell flash and column fill alone: the window's teardown drops them first.
    virtual void clearStackFeedbackHandlers() = 0;
};
} // namespace quillo::ui
