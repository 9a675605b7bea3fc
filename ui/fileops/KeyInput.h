#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// A typed key in its normal form ("f#m" -> "F# min", "C# " -> "C# maj", "C" -> "C"),
// empty when the text names no key (for example "H"). Any thread.
juce::String normalizeManualKeyInput (const juce::String& text);
} // namespace quillo::ui
