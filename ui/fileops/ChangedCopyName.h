#pragma once

#include "core/audition/TransformChain.h"

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// A pitch class as a file-name-safe note name ("Cs" for C sharp); out-of-range
// classes are clamped to 0..11.
juce::String dragNoteName (int pitchClass);

// The base name followed by what the chain does to the file, e.g.
// "Groove 07 +1 octave +2 st_B_to_C"; scaleId is the key-shift scale ("dorian").
juce::String buildDragDisplayName (const juce::String& baseName, const TransformChain& chain, const juce::String& scaleId);
} // namespace quillo::ui
