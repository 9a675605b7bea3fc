#pragma once

#include <juce_core/juce_core.h>

// Readers of the earlier generation's configuration file "config.json" (in its
// folder unless another file is given). They return void when the file is
// missing, a folder, unparsable or not an object. Any thread.
namespace quillo::LegacyConfig
{
// The top-level object of the file, or void.
juce::var readObject (const juce::File& configFile);

// "genres" when present, else void.
juce::var genres (const juce::File& configFile);
// "collections", else "flexible_collections" (both with drums excluded from the
// built-in kinds), else void.
juce::var flexibleCollections (const juce::File& configFile);
// The given top-level key when present, else void.
juce::var value (const juce::String& key, const juce::File& configFile);

// Sets "exclude_drums" on the collection objects named (in any case) bass, chord,
// pad, melody, plucks or arpeggios; changes them in place and returns the value.
juce::var forceDrumExclusionOnBuiltIns (juce::var collections);
} // namespace quillo::LegacyConfig
