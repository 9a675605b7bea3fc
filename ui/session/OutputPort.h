#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

class QuilloMasterProcessor;
class LoopbackCommandServer;

namespace quillo
{
class ThreadRole;
}

namespace quillo::master
{
class MidiInputAdapter;
class MidiOutputSink;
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

    // False when the preview-note ring is full.
    bool queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2);
    bool isMidiOutputDeviceOpen() const;
    // Without an open MIDI output device, readies the built-in synthesiser for further notes.
    void prepareSynthForPreviewNotes();

    quillo::master::MidiOutputSink& getMidiOutputSink();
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

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
