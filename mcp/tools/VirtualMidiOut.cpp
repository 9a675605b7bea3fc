/*
 * Opens a virtual MIDI output on first use and keeps it for later calls. getMidiOut() holds the
 * one process-wide instance, whose get() calls the factory while there is no output and throws if
 * it yields none.
 */
#include "mcp/tools/VirtualMidiOut.h"

#include "app/platform/MidiSequencer.h"
#include "mcp/server/McpErrors.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace quillo::mcp
{
namespace
{
// Adapts a JUCE output to the sink interface. It is only built around a device that was created,
// so sending needs no null check.
class SystemPort final : public MidiNoteSink
{
public:
    explicit SystemPort (std::unique_ptr<juce::MidiOutput> device) : port (std::move (device)) {}
    void sendMessageNow (const juce::MidiMessage& message) override { port->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> port;
};
} // namespace

VirtualMidiOut::VirtualMidiOut (Factory makeOutput) : factory (std::move (makeOutput)) {}

MidiNoteSink& VirtualMidiOut::get()
{
    if (output == nullptr)
        output = factory();
    if (output == nullptr)
        throw ToolError (juce::String ("virtual MIDI port '") + portName
                         + "' unavailable - is another QuilloMCP instance running?");
    return *output;
}

std::unique_ptr<MidiNoteSink> VirtualMidiOut::createSystemPort()
{
    // Asked before any device is created; both failures return null, which get() turns into the
    // ToolError.
    if (! platform::midiSequencerAvailable())
        return nullptr;
    auto device = juce::MidiOutput::createNewDevice (portName);
    if (device == nullptr)
        return nullptr;
    return std::make_unique<SystemPort> (std::move (device));
}

MidiNoteSink& getMidiOut()
{
    static VirtualMidiOut holder (VirtualMidiOut::createSystemPort);
    return holder.get();
}
} // namespace quillo::mcp
