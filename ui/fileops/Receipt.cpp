/*
 * Stamps a text with the clock when shown and drops it at the first expireIfDue call after its
 * lifetime.
 */
#include "ui/fileops/Receipt.h"

namespace quillo::ui
{
void Receipt::show (const juce::String& newText, bool isWideText)
{
    text = newText;
    wide = isWideText;
    shownAt = clock();
}

bool Receipt::expireIfDue()
{
    if (text.isEmpty() || (juce::uint32) (clock() - shownAt) < lifetimeMs)
        return false;
    text.clear();
    wide = false;
    return true;
}
} // namespace quillo::ui
