#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// The member names of a JSON object in their order; empty for anything else.
juce::StringArray memberNames (const juce::var& object);
} // namespace quillo::test
