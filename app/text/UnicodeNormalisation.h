#pragma once

#include <juce_core/juce_core.h>

// Unicode normal forms through ICU (the framework offers them on macOS only). Any thread.
namespace quillo::text
{
// Canonical composition (NFC): a name typed decomposed, as some file systems
// report it, becomes the precomposed spelling. The text unchanged when ICU fails.
juce::String toPrecomposed (const juce::String& text);
} // namespace quillo::text
