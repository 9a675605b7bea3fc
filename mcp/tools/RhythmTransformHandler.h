#pragma once

#include <juce_core/juce_core.h>

// rhythm_transform: one drum file through rhythm style and rework transforms, each result
// published into the caller's folder. Request thread.
namespace quillo::mcp
{
juce::var toolRhythmTransform (const juce::var& arguments);

// The built-in ids in table order, joined with ", ".
juce::String rhythmFamilyIds();
juce::String rhythmReworkIds();
} // namespace quillo::mcp
