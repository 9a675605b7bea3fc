/*
 * Declares the port through which the window's output calls reach the processor: synth, MIDI
 * device, remote control, audition and transport settings. The class keeps two references and no
 * other state, so it holds no settings of its own. The processor and the thread role are
 * forward-declared, so including this header does not pull in their definitions.
 */
#pragma once

#include "ui/session/OutputPort.h"

class QuilloMasterProcessor;

namespace quillo
{
class ThreadRole;
}

namespace quillo::ui
{
// The window's outputs over the Doruvu's processor.
class ProcessorOutputPort final : public OutputPort
{
public:
    // Both arguments are bound as references, so the processor and the thread role must outlive
    // this port.
    ProcessorOutputPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);

    bool isReceiverOutput() const override;
    bool isDirectOutput() const override;

    bool isSystemSynthAvailable() const override;
    int getForcedSynthProgram() const override;
    // The array's size is fixed at 16, one entry per MIDI channel, so index 0 stands for channel 1
    // and index 15 for channel 16.
    void setChannelProgramOverrides (const std::array<int, 16>& programs) override;
    float setSynthMasterVolume (float volume) override;
    float getSynthMasterVolume() const override;
    void playSynthTest() override;
    void stopSynthTest() override;
    void setAuditionDrumsOnChannel10 (bool enabled) override;
    bool getAuditionDrumsOnChannel10() const override;

    // Takes the raw bytes of one MIDI message: 0x90, 60, 100 is a note-on for note 60 on channel 1
    // at velocity 100.
    bool queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2) override;
    bool isMidiOutputDeviceOpen() const override;
    void prepareSynthForPreviewNotes() override;

    MidiOutputDevice getMidiOutputDevice() const override;
    void chooseMidiOutputDevice (const juce::String& identifier, const juce::String& name) override;
    void sendDeviceTestNote() override;
    void stopDeviceTestNote() override;
    void clearMidiOutputDevice() override;
    juce::String getControllerInputName() const override;

    bool isRemoteControlEnabled() const override;
    void setRemoteControlEnabledFromUi (bool enabled) override;
    int getRemoteControlListeningPort() const override;

    int getWrapperType() const override;

    Mode getOutputMode() const override;
    void chooseOutputMode (Mode mode) override;
    void setAuditionReceiver (const juce::String& uuid) override;
    juce::String getAuditionReceiverUuid() const override;
    int getAuditionInstrument() const override;
    bool isAuditionDrums() const override;
    void chooseAuditionInstrument (int program, bool drums) override;
    void silenceEveryOutput() override;
    // Returned by value with valid indices 0 to 3; a caller holds a snapshot that does not follow
    // later changes.
    std::array<bool, 4> getRowsOnSynth() const override;
    bool isDawSyncEnabled() const override;
    bool isAutoFollowDAWTransport() const override;
    quillo::master::AutoFollowTarget getAutoFollowTarget() const override;
    void setAutoFollowTarget (quillo::master::AutoFollowTarget target) override;
    int getLaunchQuantization() const override;
    void refreshTransportStartArm() override;
    // A handler that captures a window part by reference or pointer does not keep it alive, so the
    // part must exist for as long as the handler can be called.
    void setRemoteHandlers (std::function<bool (bool isGenre, const juce::String& name)> showBrowse,
                            std::function<void (const quillo::master::RemoteDefinitionChange&)> definitionChange) override;
    void setControllerHandlers (std::function<void (int action)> action, std::function<void (int column)> columnFill,
                                std::function<void (int row, int column)> cellFlash) override;
    void clearRemoteAndControllerHandlers() override;
    void clearStackFeedbackHandlers() override;

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
