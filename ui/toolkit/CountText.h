#pragma once

#include <juce_core/juce_core.h>

namespace quillo::ui
{
// A count with its noun in agreement: the pattern for one when the count is 1, else
// the pattern for many, translated, with "%d" replaced by the count, or by the text
// given for it (a number formatted for display). Pure; any thread.
juce::String countText (juce::int64 count, const char* one, const char* many);
juce::String countText (juce::int64 count, const juce::String& shownCount, const char* one, const char* many);
// A part of a whole ("1 of 1 file", "1 of 2 files"): the noun agrees with the whole;
// "%d" becomes the part and "%n" the whole.
juce::String countOfText (juce::int64 part, juce::int64 whole, const char* oneWhole, const char* manyWhole);
} // namespace quillo::ui
