#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace quillo::mcp
{
inline constexpr int toolCount = 46;

// The definitions tools/list serves, one JSON text per tool in table order;
// every text but the last ends with a comma, so "[" + all + "]" is the array.
extern const std::array<const char*, toolCount> kToolChunks;

// Whether one of the 46 tools has exactly this name.
bool isKnownTool (const juce::String& name);

// The tools whose successful calls do not count as writes.
bool isReadOnlyTool (const juce::String& name);

// The 46 definitions parsed anew, for tools/list.
juce::var buildToolList();
} // namespace quillo::mcp
