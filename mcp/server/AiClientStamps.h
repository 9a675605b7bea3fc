#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Which kind of AI client talks to the tool program, and the per-kind contact
// stamps ("mcp_clients/<kind>") the settings page reads. Any thread.
namespace quillo::ai
{
// "claude", "chatgpt" or empty, by case-insensitive substrings of the name.
juce::String appKindFromClientName (const juce::String& clientName);

// Rewrites the kind's stamp file with the time as decimal digits and nothing else.
void noteSeen (const juce::File& dataFolder, const juce::String& kind, int64_t millis);
} // namespace quillo::ai
