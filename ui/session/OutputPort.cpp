#include "ui/session/OutputPort.h"

#include "master/controller/MidiInputAdapter.h"
#include "master/processor/MasterProcessor.h"
#include "master/synth/SystemSynthEngine.h"

namespace quillo::ui
{
OutputPort::OutputPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role) : processor (p), messageThread (role) {}

bool OutputPort::isReceiverOutput() const
{
    messageThread.assertCurrentThread();
    return processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::receiver;
}

bool OutputPort::isDirectOutput() const
{
    messageThread.assertCurrentThread();
    return processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::direct;
}

bool OutputPort::isSystemSynthAvailable() const
{
    messageThread.assertCurrentThread();
    return processor.getSystemSynth().isAvailable();
}

int OutputPort::getForcedSynthProgram() const
{
    messageThread.assertCurrentThread();
    return processor.getSystemSynth().forcedProgram.load();
}

void OutputPort::setChannelProgramOverrides (const std::array<int, 16>& programs)
{
    messageThread.assertCurrentThread();
    processor.getSystemSynth().setChannelProgramOverrides (programs);
}

float OutputPort::setSynthMasterVolume (float volume)
{
    messageThread.assertCurrentThread();
    return processor.setSynthMasterVolume (volume);
}

float OutputPort::getSynthMasterVolume() const
{
    messageThread.assertCurrentThread();
    return processor.getSynthMasterVolume();
}

void OutputPort::playSynthTest()
{
    messageThread.assertCurrentThread();
    processor.playSynthTest();
}

void OutputPort::stopSynthTest()
{
    messageThread.assertCurrentThread();
    processor.stopSynthTest();
}

void OutputPort::setAuditionDrumsOnChannel10 (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setAuditionDrumsOnChannel10 (enabled);
}

bool OutputPort::queuePreviewMessage (uint8_t status, uint8_t data1, uint8_t data2)
{
    messageThread.assertCurrentThread();
    return processor.queuePreviewMessage (status, data1, data2);
}

bool OutputPort::isMidiOutputDeviceOpen() const
{
    messageThread.assertCurrentThread();
    return processor.isMidiOutputDeviceOpen();
}

void OutputPort::prepareSynthForPreviewNotes()
{
    messageThread.assertCurrentThread();
    processor.prepareSynthForPreviewNotes();
}

quillo::master::MidiOutputSink& OutputPort::getMidiOutputSink()
{
    messageThread.assertCurrentThread();
    return processor.getMidiOutputSink();
}

void OutputPort::clearMidiOutputDevice()
{
    messageThread.assertCurrentThread();
    processor.clearMidiOutputDevice();
}

juce::String OutputPort::getControllerInputName() const
{
    messageThread.assertCurrentThread();
    if (auto* adapter = processor.getMidiInputAdapter())
        return adapter->deviceName;
    return {};
}

quillo::master::MidiInputAdapter* OutputPort::getMidiInputAdapter()
{
    messageThread.assertCurrentThread();
    return processor.getMidiInputAdapter();
}

bool OutputPort::isRemoteControlEnabled() const
{
    messageThread.assertCurrentThread();
    return processor.isRemoteControlEnabled();
}

void OutputPort::setRemoteControlEnabledFromUi (bool enabled)
{
    messageThread.assertCurrentThread();
    processor.setRemoteControlEnabledFromUi (enabled);
}

const LoopbackCommandServer* OutputPort::getLoopbackServer() const
{
    messageThread.assertCurrentThread();
    return processor.getLoopbackServer();
}

int OutputPort::getWrapperType() const
{
    messageThread.assertCurrentThread();
    return (int) processor.wrapperType;
}
} // namespace quillo::ui
