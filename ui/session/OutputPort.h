#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

class QuilloMasterProcessor;
class LoopbackCommandServer;

namespace quillo
{
class ThreadRole;
}

namespace quillo::master
{
class MidiInputAdapter;
enum class AutoFollowTarget : int32_t;
struct RemoteDefinitionChange;
}

namespace quillo::ui
{
// Where the Doruvu's sound and messages go: the output mode, the built-in
// synthesiser and its preview notes, the MIDI output device, the controller input,
// the remote control server and the host's plug-in format. Message thread.
class OutputPort
{
public:
    OutputPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);

    bool isReceiverOutput() const;
    bool isDirectOutput() const;

    bool isSystemSynthAvailable() const;
    // The program every channel plays, below 0 for none.
    int getForcedSynthProgram() const;
    void setChannelProgramOverrides (const std::array<int, 16>& programs);
    // Clamped to 0-1; returns the value stored.
    float setSynthMasterVolume (float volume);
    float getSynthMasterVolume() const;
    void playSynthTest();
    void stopSynthTest();
    void setAuditionDrumsOnChannel10 (bool enabled);
    bool getAuditionDrumsOnChannel10() const;

    // False when the preview-note ring is full.
    bool queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2);
    bool isMidiOutputDeviceOpen() const;
    // Without an open MIDI output device, readies the built-in synthesiser for further notes.
    void prepareSynthForPreviewNotes();

    // The MIDI output device as the window shows it, read at once.
    struct MidiOutputDevice
    {
        int state = 0; // the sink's State: 0 idle, 1 open, 2 missing, 3 open failed
        bool active = false; // a device is open for the notes
        juce::String selectedId, selectedName, openedName;
    };
    MidiOutputDevice getMidiOutputDevice() const;
    // The chosen device is opened and remembered in the settings.
    void chooseMidiOutputDevice (const juce::String& identifier, const juce::String& name);
    // The device's test note; a later device choice makes a pending one a no-op.
    void sendDeviceTestNote();
    void stopDeviceTestNote();
    void clearMidiOutputDevice();
    // The controller's device name, empty when none is open.
    juce::String getControllerInputName() const;
    // The controller input; null only while the processor is being destroyed.
    quillo::master::MidiInputAdapter* getMidiInputAdapter();

    bool isRemoteControlEnabled() const;
    void setRemoteControlEnabledFromUi (bool enabled);
    // The server, or null.
    const LoopbackCommandServer* getLoopbackServer() const;

    // The host's plug-in format (juce::AudioProcessor::WrapperType).
    int getWrapperType() const;

    //==== The header's output choices and DAW setup =============================
    enum class Mode
    {
        systemSynth = 0,
        receiver = 1,
        direct = 2
    };
    Mode getOutputMode() const;
    // The user's choice of output: stored, and the processor's mirrors follow.
    void chooseOutputMode (Mode mode);
    // The Receiver the browser audition plays on; empty for none.
    void setAuditionReceiver (const juce::String& uuid);
    juce::String getAuditionReceiverUuid() const;
    // The built-in synthesiser's preview instrument: a program (below 0 automatic) or the drum kit.
    int getAuditionInstrument() const;
    bool isAuditionDrums() const;
    // The notes held on the direct output end and every channel's program is sent again;
    // a melodic choice also forces the program.
    void chooseAuditionInstrument (int program, bool drums);
    // Every preview destination falls silent at the audio thread's next block.
    void silenceEveryOutput();
    // Whether each grid row also plays on the built-in synthesiser, read at once.
    std::array<bool, 4> getRowsOnSynth() const;
    bool isDawSyncEnabled() const;
    bool isAutoFollowDAWTransport() const;
    quillo::master::AutoFollowTarget getAutoFollowTarget() const;
    void setAutoFollowTarget (quillo::master::AutoFollowTarget target);
    // The processor's LaunchQuantization: 0 bar, 1 beat, 2 song.
    int getLaunchQuantization() const;
    // The processor stages or drops the transport-start clip after a launch setting changed.
    void refreshTransportStartArm();
    //==== What the remote commands and the controller input ask of the window ====
    void setRemoteHandlers (std::function<bool (bool isGenre, const juce::String& name)> showBrowse,
                            std::function<void (const quillo::master::RemoteDefinitionChange&)> definitionChange);
    void setControllerHandlers (std::function<void (int action)> action, std::function<void (int column)> columnFill,
                                std::function<void (int row, int column)> cellFlash);
    // Both above, and the controller input's learn-conflict question, are emptied.
    void clearRemoteAndControllerHandlers();
    // The cell flash and column fill alone: the window's teardown drops them first.
    void clearStackFeedbackHandlers();

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
