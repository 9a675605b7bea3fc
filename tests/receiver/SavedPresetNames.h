#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// The names "receiver-presets.json" in the test's data folder holds now.
juce::StringArray savedPresetNames();
} // namespace quillo::test
