#pragma once

#include <juce_core/juce_core.h>

#include <chrono>

namespace quillo::test
{
// The Receivers' name list, "receiver-presets.json" in the test's data folder.
juce::File presetsFile();

// The names it holds now.
juce::StringArray savedPresetNames();

// How many times the shared log says a Receiver found the name list's lock held.
int presetsBusyLines();
// Waits (bounded) until the log says so at least `count` times.
bool waitForPresetsBusyLines (int count, std::chrono::milliseconds timeout);
} // namespace quillo::test
