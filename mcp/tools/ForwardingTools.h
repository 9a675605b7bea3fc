#pragma once

#include "mcp/server/LoopbackClient.h"
#include "mcp/tools/DefinitionToolHandlers.h"
#include "mcp/tools/VirtualMidiOut.h"

#include <functional>

// The tools that act on a running Doruvu: each checks its arguments, builds one
// loopback command and returns the Doruvu's reply; and midi_trigger, which plays one
// note on the tool program's virtual MIDI output. Request thread only.
namespace quillo::mcp
{
juce::var toolPlayFile (const juce::var& arguments);
juce::var toolSetOutput (const juce::var& arguments);
juce::var toolGetState (const juce::var& arguments);
juce::var toolSetReceiver (const juce::var& arguments);
juce::var toolSetGroove (const juce::var& arguments);
juce::var toolDrummapSelect (const juce::File& mappingFolder, const juce::var& arguments);
juce::var toolGrooveFromFile (const juce::var& arguments);
juce::var toolSetKeyshift (const juce::var& arguments);
juce::var toolSetTempo (const juce::var& arguments);
juce::var toolStackLaunch (const juce::var& arguments);
juce::var toolStackClear (const juce::var& arguments);
juce::var toolStackChordfit (const juce::var& arguments);
juce::var toolStackLoad (const juce::var& arguments);
juce::var toolBrowseShow (const juce::var& arguments);
juce::var toolAuditionStop (const juce::var& arguments);
juce::var toolAuditionSeek (const juce::var& arguments);

// The longest note midi_trigger holds: the deadline of a forwarded call, since the wait
// blocks every later request of the client.
inline constexpr int maxTriggerDurationMs = commandTimeoutMs;

// The output is asked for only once the arguments passed (it may not exist).
juce::var toolMidiTrigger (const std::function<MidiNoteSink&()>& output, const juce::var& arguments);

// Replaces the handler of each row this group serves.
void installForwardingToolHandlers (ToolHandlerTable& table);
} // namespace quillo::mcp
