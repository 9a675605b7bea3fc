#pragma once

#include <juce_core/juce_core.h>

// Whether the earlier generation left data worth offering to import. Any thread.
namespace quillo::legacy
{
// True when the folder holds at least one file at any depth, links followed.
// Stops at the first file and enters each real folder once, so a link loop ends.
bool holdsAnyFile (const juce::File& folder);

// Something of the nine importable items, or else any file below the root.
bool legacyDataPresent (const juce::File& legacyRoot);
} // namespace quillo::legacy
