#pragma once

#include <juce_core/juce_core.h>

// The framework's single-line JSON layout ({"key": value, "key2": [1, 2]}),
// with text outside ASCII written as plain UTF-8 rather than \u escapes, so
// hashes of it agree with every peer. Pure; any thread.
namespace SingleLineJson
{
juce::String toText (const juce::var& value);
} // namespace SingleLineJson
