#pragma once

#include <juce_core/juce_core.h>

namespace quillo::text
{
// The part occurs in the text after Unicode default case folding of both (an empty part
// always does). Any thread.
bool containsIgnoringCase (const juce::String& text, const juce::String& part);
} // namespace quillo::text
