/*
 * Plays the output side of a window against plain fields instead of real sound and devices.
 * Getters return whatever the test stored, and requests leave a trace: a bumped counter, an
 * appended record or a changed field that the matching getter then reports. Handlers passed in are
 * kept until they are replaced or cleared, so a test can fire them itself. Nothing here locks, so
 * calls and field reads belong on one thread.
 */
#include "tests/support/FakeOutputPort.h"

namespace quillo::test
{
// Derived from the mode, so this and isDirectOutput can never both be true; in systemSynth mode
// both are false.
bool FakeOutputPort::isReceiverOutput() const { return mode == Mode::receiver; }
bool FakeOutputPort::isDirectOutput() const { return mode == Mode::direct; }
bool FakeOutputPort::isSystemSynthAvailable() const { return systemSynthAvailable; }
int FakeOutputPort::getForcedSynthProgram() const { return forcedSynthProgram; }
// Appended rather than replaced, so a test sees each call and its order, repeats included.
void FakeOutputPort::setChannelProgramOverrides (const std::array<int, 16>& programs) { channelProgramOverrides.push_back (programs); }

float FakeOutputPort::setSynthMasterVolume (float volume)
{
    synthMasterVolume = volume;
    // The value comes back as given, with no clamping: 1.5 in gives 1.5 out.
    return synthMasterVolume;
}

float FakeOutputPort::getSynthMasterVolume() const { return synthMasterVolume; }
void FakeOutputPort::playSynthTest() { ++synthTestsPlayed; }
void FakeOutputPort::stopSynthTest() { ++synthTestsStopped; }
void FakeOutputPort::setAuditionDrumsOnChannel10 (bool enabled) { drumsOnChannel10 = enabled; }
bool FakeOutputPort::getAuditionDrumsOnChannel10() const { return drumsOnChannel10; }

bool FakeOutputPort::queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2)
{
    // Room is judged by the messages still in the list: with a size of 2 the third call is
    // refused, with 0 the first is, and emptying previewMessages makes room again.
    if (previewRingSize >= 0 && (int) previewMessages.size() >= previewRingSize)
    {
        refusedPreviewMessages.push_back ({ status, data1, data2 });
        return false;
    }
    previewMessages.push_back ({ status, data1, data2 });
    return true;
}

bool FakeOutputPort::isMidiOutputDeviceOpen() const { return midiOutputDeviceOpen; }
void FakeOutputPort::prepareSynthForPreviewNotes() { ++synthPreparations; }
FakeOutputPort::MidiOutputDevice FakeOutputPort::getMidiOutputDevice() const { return midiOutputDevice; }

void FakeOutputPort::chooseMidiOutputDevice (const juce::String& identifier, const juce::String& name)
{
    midiOutputDevice.selectedId = identifier;
    midiOutputDevice.selectedName = name;
    deviceChoices.push_back ({ identifier, name });
}

void FakeOutputPort::sendDeviceTestNote() { ++deviceTestNotesSent; }
void FakeOutputPort::stopDeviceTestNote() { ++deviceTestNotesStopped; }
// Counts the request only; the selected device and the list of choices stay as they were.
void FakeOutputPort::clearMidiOutputDevice() { ++deviceClears; }
juce::String FakeOutputPort::getControllerInputName() const { return controllerInputName; }
bool FakeOutputPort::isRemoteControlEnabled() const { return remoteControlEnabled; }
void FakeOutputPort::setRemoteControlEnabledFromUi (bool enabled) { remoteControlEnabled = enabled; }
int FakeOutputPort::getRemoteControlListeningPort() const { return remoteControlListeningPort; }
int FakeOutputPort::getWrapperType() const { return wrapperType; }
FakeOutputPort::Mode FakeOutputPort::getOutputMode() const { return mode; }

void FakeOutputPort::chooseOutputMode (Mode chosen)
{
    mode = chosen;
    // Counts each call, even one that picks the current mode; a test writing `mode` directly is
    // not counted.
    ++modeChoices;
}

void FakeOutputPort::setAuditionReceiver (const juce::String& uuid) { auditionReceiverUuid = uuid; }
juce::String FakeOutputPort::getAuditionReceiverUuid() const { return auditionReceiverUuid; }
int FakeOutputPort::getAuditionInstrument() const { return auditionInstrument; }
bool FakeOutputPort::isAuditionDrums() const { return auditionDrums; }

void FakeOutputPort::chooseAuditionInstrument (int program, bool drums)
{
    instrumentChoices.push_back ({ program, drums });
    auditionDrums = drums;
    // A drum choice keeps the last melodic program: (5, false) then (0, true) leaves
    // auditionInstrument at 5 with auditionDrums true, while instrumentChoices holds both pairs.
    if (! drums)
        auditionInstrument = program;
}

void FakeOutputPort::silenceEveryOutput() { ++silences; }
std::array<bool, 4> FakeOutputPort::getRowsOnSynth() const { return rowsOnSynth; }
bool FakeOutputPort::isDawSyncEnabled() const { return dawSyncEnabled; }
bool FakeOutputPort::isAutoFollowDAWTransport() const { return autoFollowDawTransport; }
quillo::master::AutoFollowTarget FakeOutputPort::getAutoFollowTarget() const { return autoFollowTarget; }
void FakeOutputPort::setAutoFollowTarget (quillo::master::AutoFollowTarget target) { autoFollowTarget = target; }
int FakeOutputPort::getLaunchQuantization() const { return launchQuantization; }
void FakeOutputPort::refreshTransportStartArm() { ++transportStartArmRefreshes; }

void FakeOutputPort::setRemoteHandlers (std::function<bool (bool, const juce::String&)> showBrowse,
                                        std::function<void (const quillo::master::RemoteDefinitionChange&)> definitionChange)
{
    remoteShowBrowse = std::move (showBrowse);
    remoteDefinitionChange = std::move (definitionChange);
}

void FakeOutputPort::setControllerHandlers (std::function<void (int)> action, std::function<void (int)> columnFill,
                                            std::function<void (int, int)> cellFlash)
{
    controllerAction = std::move (action);
    stackColumnFill = std::move (columnFill);
    stackCellFlash = std::move (cellFlash);
}

void FakeOutputPort::clearRemoteAndControllerHandlers()
{
    // Undoes setRemoteHandlers and setControllerHandlers in one go, so a test can check that all
    // five functions are empty afterwards.
    controllerAction = nullptr;
    remoteDefinitionChange = nullptr;
    remoteShowBrowse = nullptr;
    stackColumnFill = nullptr;
    stackCellFlash = nullptr;
}

// Drops just the two stack callbacks; controllerAction and the remote handlers stay installed.
void FakeOutputPort::clearStackFeedbackHandlers()
{
    stackCellFlash = nullptr;
    stackColumnFill = nullptr;
}
} // namespace quillo::test
