#pragma once

#include <juce_core/juce_core.h>

// The DAW's short name for a host description. Stateless; any thread.
namespace quillo::ui::QuilloDaw
{
// By case-insensitive substring in a fixed order ("Bitwig", "Ableton", "Logic", ...);
// any other description comes back unchanged.
juce::String shortName (const juce::String& hostDescription);
} // namespace quillo::ui::QuilloDaw
