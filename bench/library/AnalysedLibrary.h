#pragma once

#include <juce_core/juce_core.h>

namespace quillo::bench
{
// A copy of the synthetic library in a data folder of its own, with a galaxy vector and a
// fingerprint for every file; the other benchmarks keep a library without them. Built on
// the first call, removed with the synthetic library; empty when it could not be made.
juce::File analysedDataFolder();
// The copy's database file inside that folder.
juce::File analysedLibraryFile();
} // namespace quillo::bench
