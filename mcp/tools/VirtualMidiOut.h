#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

namespace quillo::mcp
{
// Where midi_trigger's notes go: the virtual output "Quillo MCP".
class MidiNoteSink
{
public:
    virtual ~MidiNoteSink() = default;
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

// The process's one virtual output, created on first use; a failed creation is
// tried again at the next call (another tool program may have quit meanwhile).
// Request thread only.
class VirtualMidiOut
{
public:
    static constexpr const char* portName = "Quillo MCP";
    using Factory = std::function<std::unique_ptr<MidiNoteSink>()>;

    explicit VirtualMidiOut (Factory factory);

    // The output, or ToolError "virtual MIDI port 'Quillo MCP' unavailable - ...".
    MidiNoteSink& get();

    // The system's virtual port; none without a MIDI sequencer.
    static std::unique_ptr<MidiNoteSink> createSystemPort();

private:
    Factory factory;
    std::unique_ptr<MidiNoteSink> output;
};

// The process-wide output over the system port, destroyed at exit.
MidiNoteSink& getMidiOut();
} // namespace quillo::mcp
