/*
 * Compares the count with exactly 1, so 0 and negative counts take the plural pattern.
 */
#include "ui/toolkit/CountText.h"

namespace quillo::ui
{
juce::String countText (juce::int64 count, const char* one, const char* many)
{
    return countText (count, juce::String (count), one, many);
}

juce::String countText (juce::int64 count, const juce::String& shownCount, const char* one, const char* many)
{
    // Translated before the number goes in, so the lookup key is the pattern with its placeholder.
    return juce::translate (count == 1 ? one : many).replace ("%d", shownCount);
}
juce::String countOfText (juce::int64 part, juce::int64 whole, const char* oneWhole, const char* manyWhole)
{
    return juce::translate (whole == 1 ? oneWhole : manyWhole).replace ("%d", juce::String (part)).replace ("%n", juce::String (whole));
}
} // namespace quillo::ui
