#pragma once

#include <juce_core/juce_core.h>

// Unicode normalisation through ICU: JUCE 7 precomposes only on macOS. Any thread.
namespace quillo::text
{
// The text in Normalization Form C (precomposed); the text unchanged when ICU fails.
juce::String toPrecomposed (const juce::String& text);
} // namespace quillo::text
