#pragma once

#include <juce_core/juce_core.h>

// Names of the working files derived from a source file in the data folder's
// "transforms" folder. Pure functions; any thread.
namespace quillo::master
{
// The source's name without extension, trimmed and in NFC, at most 80 characters,
// control characters, "/", ":" and "\" as "_"; "source" when nothing is left.
juce::String sanitizedTransformStem (const juce::String& fileName);

// A variant label for a file name: letters, digits, "-" and "_" kept, spaces as
// "_", everything else dropped, at most 80 characters.
juce::String cleanedVariantLabel (const juce::String& label);
} // namespace quillo::master
