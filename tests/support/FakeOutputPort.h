/*
 * Declares an output port whose whole state is public, so a test arranges answers by writing
 * fields and checks behaviour by reading them afterwards. Fields with a getter are the input side,
 * though setters called by the code under test write some of them too. Counters and record lists
 * are the output side; they start at zero or empty and the port's own methods only add to them, so
 * a test that reuses the fake compares against earlier values or resets them itself.
 */
#pragma once

#include "master/playback/TransportFollow.h"
#include "ui/session/OutputPort.h"

#include <vector>

namespace quillo::test
{
// The output port with no processor, no synthesiser and no devices: each answer is a
// field the test sets, each request is counted or recorded for the test to read.
class FakeOutputPort final : public ui::OutputPort
{
public:
    // One short MIDI message as the three bytes passed to queuePreviewMessage, in that order.
    struct PreviewMessage
    {
        uint8_t status = 0, data1 = 0, data2 = 0;
    };
    // The two arguments of one chooseAuditionInstrument call, kept even when drums made the port
    // ignore the program.
    struct InstrumentChoice
    {
        int program = -1;
        bool drums = false;
    };

    // The receiver and direct answers follow the mode.
    Mode mode = Mode::systemSynth;
    // Goes up by one per chooseOutputMode call, so a test can tell the window's choice from its
    // own write to `mode`.
    int modeChoices = 0;
    bool systemSynthAvailable = true;
    int forcedSynthProgram = -1;
    // One entry per setChannelProgramOverrides call, each with a value for all 16 channels; back()
    // is the latest.
    std::vector<std::array<int, 16>> channelProgramOverrides;
    float synthMasterVolume = 1.0f;
    int synthTestsPlayed = 0;
    int synthTestsStopped = 0;
    bool drumsOnChannel10 = false;

    // queuePreviewMessage answers false (a full ring) once this many are queued; -1 never.
    int previewRingSize = -1;
    // Accepted messages in order. No method drains this list, so its size is also the fill level
    // held against previewRingSize.
    std::vector<PreviewMessage> previewMessages;
    // The messages queuePreviewMessage refused, in order (the processor counts them as overflows).
    std::vector<PreviewMessage> refusedPreviewMessages;
    bool midiOutputDeviceOpen = false;
    int synthPreparations = 0;

    // chooseMidiOutputDevice writes the selected id and name here; clearMidiOutputDevice leaves it
    // alone and bumps deviceClears.
    MidiOutputDevice midiOutputDevice;
    int deviceTestNotesSent = 0;
    int deviceTestNotesStopped = 0;
    int deviceClears = 0;
    // Every device the window chose, in order.
    struct DeviceChoice
    {
        juce::String identifier, name;
    };
    std::vector<DeviceChoice> deviceChoices;

    juce::String controllerInputName;

    bool remoteControlEnabled = false;
    // Independent of remoteControlEnabled: switching that on opens no port and leaves this number
    // as the test set it.
    int remoteControlListeningPort = 0;
    int wrapperType = 0;

    juce::String auditionReceiverUuid;
    // The last melodic program chosen; it survives a switch to drums, so read it together with
    // auditionDrums.
    int auditionInstrument = -1;
    bool auditionDrums = false;
    std::vector<InstrumentChoice> instrumentChoices;
    int silences = 0;
    // Value-initialised, so all four rows start as false.
    std::array<bool, 4> rowsOnSynth {};
    bool dawSyncEnabled = false;
    bool autoFollowDawTransport = false;
    quillo::master::AutoFollowTarget autoFollowTarget = quillo::master::AutoFollowTarget::None;
    int launchQuantization = 0;
    int transportStartArmRefreshes = 0;

    // The window's handlers, for a test to fire.
    std::function<bool (bool isGenre, const juce::String& name)> remoteShowBrowse;
    std::function<void (const quillo::master::RemoteDefinitionChange&)> remoteDefinitionChange;
    // Empty until setControllerHandlers runs and again after clearRemoteAndControllerHandlers;
    // calling it while empty throws std::bad_function_call.
    std::function<void (int action)> controllerAction;
    std::function<void (int column)> stackColumnFill;
    std::function<void (int row, int column)> stackCellFlash;

    bool isReceiverOutput() const override;
    bool isDirectOutput() const override;
    bool isSystemSynthAvailable() const override;
    int getForcedSynthProgram() const override;
    void setChannelProgramOverrides (const std::array<int, 16>& programs) override;
    float setSynthMasterVolume (float volume) override;
    float getSynthMasterVolume() const override;
    void playSynthTest() override;
    void stopSynthTest() override;
    void setAuditionDrumsOnChannel10 (bool enabled) override;
    bool getAuditionDrumsOnChannel10() const override;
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
    void chooseOutputMode (Mode chosen) override;
    void setAuditionReceiver (const juce::String& uuid) override;
    juce::String getAuditionReceiverUuid() const override;
    int getAuditionInstrument() const override;
    bool isAuditionDrums() const override;
    void chooseAuditionInstrument (int program, bool drums) override;
    void silenceEveryOutput() override;
    std::array<bool, 4> getRowsOnSynth() const override;
    bool isDawSyncEnabled() const override;
    bool isAutoFollowDAWTransport() const override;
    quillo::master::AutoFollowTarget getAutoFollowTarget() const override;
    void setAutoFollowTarget (quillo::master::AutoFollowTarget target) override;
    int getLaunchQuantization() const override;
    void refreshTransportStartArm() override;
    void setRemoteHandlers (std::function<bool (bool isGenre, const juce::String& name)> showBrowse,
                            std::function<void (const quillo::master::RemoteDefinitionChange&)> definitionChange) override;
    void setControllerHandlers (std::function<void (int action)> action, std::function<void (int column)> columnFill,
                                std::function<void (int row, int column)> cellFlash) override;
    void clearRemoteAndControllerHandlers() override;
    void clearStackFeedbackHandlers() override;
};
} // namespace quillo::test
