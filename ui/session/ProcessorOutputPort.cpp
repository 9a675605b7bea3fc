/*
 * Carries the UI's output, synth, MIDI device, audition and remote-control requests to the
 * processor and reads their state back. Each member function asserts the message thread before it
 * touches the processor. Most just forward, but a few reach into the processor's parts and leave
 * atomic request flags that the audio thread picks up at its next block, so their effect comes
 * after the call returns. Callbacks set here are stored in the processor, not in the port, and
 * must be cleared before the objects they capture are destroyed.
 */
#include "ui/session/ProcessorOutputPort.h"

#include "app/log/QuilloLog.h"
#include "master/audition/AuditionController.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/loopback/LoopbackCommandServer.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/playback/GridRows.h"
#include "master/playback/PreviewPath.h"
#include "master/processor/MasterProcessor.h"
#include "master/routing/AuditionReceiverLink.h"
#include "master/synth/SystemSynthEngine.h"

namespace quillo::ui
{
// Stores two references and calls nothing, so construction is the one step without a thread
// assertion. Both objects must outlive the port.
ProcessorOutputPort::ProcessorOutputPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role) : processor (p), messageThread (role) {}

bool ProcessorOutputPort::isReceiverOutput() const
{
    messageThread.assertCurrentThread();
    return processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::receiver;
}

// Not the opposite of isReceiverOutput: in systemSynth mode both answer false.
bool ProcessorOutputPort::isDirectOutput() const
{
    messageThread.assertCurrentThread();
    return processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::direct;
}

bool ProcessorOutputPort::isSystemSynthAvailable() const
{
    messageThread.assertCurrentThread();
    return processor.getSystemSynth().isAvailable();
}

int ProcessorOutputPort::getForcedSynthProgram() const
{
    messageThread.assertCurrentThread();
    return processor.getSystemSynth().forcedProgram.load();
}

// The array has a fixed size of 16, one entry for each MIDI channel, with channel 1 at index 0.
void ProcessorOutputPort::setChannelProgramOverrides (const std::array<int, 16>& programs)
{
    messageThread.assertCurrentThread();
    processor.getSystemSynth().setChannelProgramOverrides (programs);
}

// Returns the volume the processor reports back, which a control should display instead of
// assuming its own argument was taken unchanged.
float ProcessorOutputPort::setSynthMasterVolume (float volume)
{
    messageThread.assertCurrentThread();
    return processor.setSynthMasterVolume (volume);
}

float ProcessorOutputPort::getSynthMasterVolume() const
{
    messageThread.assertCurrentThread();
    return processor.getSynthMasterVolume();
}

void ProcessorOutputPort::playSynthTest()
{
    messageThread.assertCurrentThread();
    processor.playSynthTest();
}

void ProcessorOutputPort::stopSynthTest()
{
    messageThread.assertCurrentThread();
    processor.stopSynthTest();
}

void ProcessorOutputPort::setAuditionDrumsOnChannel10 (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setAuditionDrumsOnChannel10 (enabled);
}

bool ProcessorOutputPort::getAuditionDrumsOnChannel10() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionDrumsOnChannel10();
}

// Takes the raw bytes of one MIDI message: 0x90, 60, 100 is a note-on on channel 1 for note 60 at
// velocity 100. The bool is the processor's answer and should be checked before counting on the
// message.
bool ProcessorOutputPort::queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2)
{
    messageThread.assertCurrentThread();
    return processor.queuePreviewMessage (status, data1, data2);
}

bool ProcessorOutputPort::isMidiOutputDeviceOpen() const
{
    messageThread.assertCurrentThread();
    return processor.isMidiOutputDeviceOpen();
}

void ProcessorOutputPort::prepareSynthForPreviewNotes()
{
    messageThread.assertCurrentThread();
    processor.prepareSynthForPreviewNotes();
}

// Fills the struct with separate reads, one after another, so a device change in between can show
// in the later fields and not in the earlier ones.
ProcessorOutputPort::MidiOutputDevice ProcessorOutputPort::getMidiOutputDevice() const
{
    messageThread.assertCurrentThread();
    auto& engine = processor.getMidiOutputSink().getEngine();
    MidiOutputDevice device;
    device.state = engine.deviceState.load();
    // Epoch 0 means no active device; any other value, such as 3, counts as active.
    device.active = engine.activeEpoch.load() != 0;
    device.selectedId = engine.getSelectedId();
    device.selectedName = engine.getSelectedName();
    device.openedName = engine.getOpenedName();
    return device;
}

void ProcessorOutputPort::chooseMidiOutputDevice (const juce::String& identifier, const juce::String& name)
{
    messageThread.assertCurrentThread();
    auto& sink = processor.getMidiOutputSink();
    // Selection comes first because persistSelection takes no arguments and can work only from
    // what the sink already holds.
    sink.selectDevice (identifier, name);
    sink.persistSelection();
}

namespace
{
// Shared by the start and stop of the test note, which differ only in command type. It asserts no
// thread itself; both callers do so beforehand.
void postTestNoteCommand (quillo::master::MidiOutputSink& sink, quillo::master::MidiOutputSink::Engine::CommandType type)
{
    auto& engine = sink.getEngine();
    quillo::master::MidiOutputSink::Engine::Command command;
    command.type = type;
    // The generation is read at posting time and travels with the command: posted at 4, the
    // command still says 4 if the counter has moved to 5 when it is handled.
    command.generation = engine.selectGeneration.load();
    engine.postCommand (command);
}
} // namespace

void ProcessorOutputPort::sendDeviceTestNote()
{
    messageThread.assertCurrentThread();
    postTestNoteCommand (processor.getMidiOutputSink(), quillo::master::MidiOutputSink::Engine::CommandType::testNote);
}

void ProcessorOutputPort::stopDeviceTestNote()
{
    messageThread.assertCurrentThread();
    postTestNoteCommand (processor.getMidiOutputSink(), quillo::master::MidiOutputSink::Engine::CommandType::stopTestNote);
}

void ProcessorOutputPort::clearMidiOutputDevice()
{
    messageThread.assertCurrentThread();
    processor.clearMidiOutputDevice();
}

juce::String ProcessorOutputPort::getControllerInputName() const
{
    messageThread.assertCurrentThread();
    // Without an adapter the name is an empty string, so callers need no null check.
    if (auto* adapter = processor.getMidiInputAdapter())
        return adapter->deviceName;
    return {};
}

bool ProcessorOutputPort::isRemoteControlEnabled() const
{
    messageThread.assertCurrentThread();
    return processor.isRemoteControlEnabled();
}

void ProcessorOutputPort::setRemoteControlEnabledFromUi (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setRemoteControlEnabledFromUi (enabled);
}

int ProcessorOutputPort::getRemoteControlListeningPort() const
{
    messageThread.assertCurrentThread();
    const auto* server = processor.getLoopbackServer();
    // The null test must come first, as it guards the calls behind it. Port 0 therefore covers
    // both a missing server and one that is not running.
    return server != nullptr && server->isRunning() ? server->getPort() : 0;
}

int ProcessorOutputPort::getWrapperType() const
{
    messageThread.assertCurrentThread();
    return (int) processor.wrapperType;
}
using ProcessorMode = QuilloMasterProcessor::UnifiedOutputMode;
// The two enums are converted by number in getOutputMode and chooseOutputMode. These checks stop
// the build if a value shifts on one side; a mode added to both enums needs a check of its own.
static_assert ((int) ProcessorOutputPort::Mode::systemSynth == (int) ProcessorMode::systemSynth);
static_assert ((int) ProcessorOutputPort::Mode::receiver == (int) ProcessorMode::receiver);
static_assert ((int) ProcessorOutputPort::Mode::direct == (int) ProcessorMode::direct);

ProcessorOutputPort::Mode ProcessorOutputPort::getOutputMode() const
{
    messageThread.assertCurrentThread();
    return (Mode) (int) processor.getUnifiedOutputMode();
}

void ProcessorOutputPort::chooseOutputMode (Mode mode)
{
    messageThread.assertCurrentThread();
    processor.applyUnifiedOutputMode ((ProcessorMode) (int) mode, true);
}

void ProcessorOutputPort::setAuditionReceiver (const juce::String& uuid)
{
    messageThread.assertCurrentThread();
    processor.setAuditionReceiver (uuid);
}

juce::String ProcessorOutputPort::getAuditionReceiverUuid() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionReceiverUuid();
}

// The number last stored by chooseAuditionInstrument lies between -1 and 127. Choosing drums
// leaves it alone, so read it together with isAuditionDrums.
int ProcessorOutputPort::getAuditionInstrument() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().auditionGmInstrument;
}

bool ProcessorOutputPort::isAuditionDrums() const
{
    messageThread.assertCurrentThread();
    return processor.getAuditionController().auditionGmDrums.load();
}

void ProcessorOutputPort::chooseAuditionInstrument (int program, bool drums)
{
    messageThread.assertCurrentThread();
    auto& audition = processor.getAuditionController();
    // Notes the synthesiser holds on the channel the audition leaves end at its next block.
    if (audition.auditionGmDrums.exchange (drums) != drums)
        processor.getPreviewPath().auditionDrumsChannelChanged.store (true);
    // The notes held on the direct output end at the next block (the host-output
    // silencing is the processor's one request for that).
    processor.getGridRows().hostPanicRequested.store (true);
    auto& synth = processor.getSystemSynth();
    // The audio thread sends all 16 channel programs again on its next block.
    synth.synthProgramsDirty.store (true);
    // For drums the program argument is ignored and the previous melodic choice stays stored.
    if (! drums)
    {
        // Limits the program to -1 through 127, so 200 becomes 127 and -5 becomes -1. The
        // controller and the synth get the same limited number, which keeps the display and the
        // sound in step.
        const int forced = juce::jlimit (-1, 127, program);
        audition.auditionGmInstrument = forced;
        synth.setForcedProgram (forced);
    }
}

// Covers host output, MIDI device and built-in synth, whichever output mode is selected. The host
// and synth requests are flags, so two calls before the next block leave just one request pending.
void ProcessorOutputPort::silenceEveryOutput()
{
    messageThread.assertCurrentThread();
    // The audio thread silences all 16 host channels at its next block's last sample.
    processor.getGridRows().hostPanicRequested.store (true);
    auto& engine = processor.getMidiOutputSink().getEngine();
    const auto device = engine.deviceState.load() == 1 ? engine.getOpenedName() : juce::String();
    QuilloLog::write ("[Panic] preview destinations: device=" + (device.isNotEmpty() ? device : juce::String ("<none>"))
                      + ", built-in synth packet queued for the next block");
    processor.getMidiOutputSink().panic();
    processor.synthPanicRequested.store (true);
}

std::array<bool, 4> ProcessorOutputPort::getRowsOnSynth() const
{
    messageThread.assertCurrentThread();
    return processor.getGridRowsOnSynth();
}

bool ProcessorOutputPort::isDawSyncEnabled() const
{
    messageThread.assertCurrentThread();
    return processor.isDawSyncEnabled();
}

bool ProcessorOutputPort::isAutoFollowDAWTransport() const
{
    messageThread.assertCurrentThread();
    return processor.isAutoFollowDAWTransport();
}

quillo::master::AutoFollowTarget ProcessorOutputPort::getAutoFollowTarget() const
{
    messageThread.assertCurrentThread();
    return processor.getAutoFollowTarget();
}

void ProcessorOutputPort::setAutoFollowTarget (quillo::master::AutoFollowTarget target)
{
    messageThread.assertCurrentThread();
    processor.setAutoFollowTarget (target);
}

int ProcessorOutputPort::getLaunchQuantization() const
{
    messageThread.assertCurrentThread();
    return (int) processor.getLaunchQuantization();
}

void ProcessorOutputPort::refreshTransportStartArm()
{
    messageThread.assertCurrentThread();
    processor.refreshTransportStartArm();
}

// Replaces both callbacks at once; passing an empty function removes that one.
void ProcessorOutputPort::setRemoteHandlers (std::function<bool (bool, const juce::String&)> showBrowse,
                                    std::function<void (const quillo::master::RemoteDefinitionChange&)> definitionChange)
{
    messageThread.assertCurrentThread();
    processor.onRemoteShowBrowse = std::move (showBrowse);
    processor.onRemoteDefinitionChange = std::move (definitionChange);
}

// The first two parameters have the same type, so swapping them still compiles but sends
// controller actions to the column-fill handler.
void ProcessorOutputPort::setControllerHandlers (std::function<void (int)> action, std::function<void (int)> columnFill,
                                        std::function<void (int, int)> cellFlash)
{
    messageThread.assertCurrentThread();
    processor.onControllerAction = std::move (action);
    processor.onStackColumnFill = std::move (columnFill);
    processor.onStackCellFlash = std::move (cellFlash);
}

// Drops only the two stack callbacks; the controller action and the remote handlers stay
// installed.
void ProcessorOutputPort::clearStackFeedbackHandlers()
{
    messageThread.assertCurrentThread();
    processor.onStackCellFlash = nullptr;
    processor.onStackColumnFill = nullptr;
}

// Drops all five callbacks that setRemoteHandlers and setControllerHandlers install. A callback
// added to either setter has to be cleared here too.
void ProcessorOutputPort::clearRemoteAndControllerHandlers()
{
    messageThread.assertCurrentThread();
    processor.onControllerAction = nullptr;
    processor.onRemoteDefinitionChange = nullptr;
    processor.onRemoteShowBrowse = nullptr;
    processor.onStackColumnFill = nullptr;
    processor.onStackCellFlash = nullptr;
}
} // namespace quillo::ui
