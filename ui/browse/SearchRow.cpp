/*
 * Holds the search row's logic as free functions that take plain values and return rectangles or a
 * yes or no, so the caller applies the results to its own components. The exceptions are the
 * history, which reads and rewrites the settings object, and the cross, which is painted directly.
 */
#include "ui/browse/SearchRow.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
// NEEDS_TRANS only marks the literal for translation and leaves it unchanged, so it must go
// through TRANS where it is shown.
const char* const searchSyntaxHelp = NEEDS_TRANS (
    "Search Syntax:\n- Multiple words: all must match (AND)\n- a OR b: either may match\n- filename:xxx - search filename only\n"
    "- notes:xxx - search notes only\n- key:Am - search by key\n- tempo:120 or tempo:>100 - by BPM\n"
    "- tempo:>140 OR tempo:100 - OR combines tempo terms\n- rating:>=3 - by stars\n"
    "- Tip: disable 'Search while typing' in Settings for operators");

void SearchClearLnF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOverButton, bool)
{
    const float cx = (float) button.getWidth() * 0.5f, cy = (float) button.getHeight() * 0.5f;
    juce::Path cross;
    cross.startNewSubPath (cx - 3.5f, cy - 3.5f);
    cross.lineTo (cx + 3.5f, cy + 3.5f);
    cross.startNewSubPath (cx + 3.5f, cy - 3.5f);
    cross.lineTo (cx - 3.5f, cy + 3.5f);
    g.setColour (juce::Colour (isMouseOverButton ? 0xd9e8e8e8 : 0xff8a8a8a));
    g.strokePath (cross, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

namespace SearchHistory
{
void add (const QuilloSettings& settings, const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty() || t.startsWith ("Similar to:") || t.startsWith ("Random Set by:"))
        return;
    auto terms = settings.getRecentSearchTerms();
    // Removing the term before inserting it moves a repeated search to the front: adding b to a,
    // b, c gives b, a, c. The comparison is case-sensitive, so Kick and kick are both kept.
    terms.removeString (t, false);
    terms.insert (0, t);
    juce::Array<juce::var> stored;
    for (const auto& term : terms)
        if (term.isNotEmpty() && stored.size() < maxTerms)
            stored.add (term);
    // The whole object is loaded and written back with one property replaced, which carries the
    // other settings along. If no object comes back, nothing is written.
    auto object = settings.loadObject();
    if (auto* o = object.getDynamicObject())
    {
        o->setProperty ("recentSearchTerms", stored);
        settings.writeObject (object);
    }
}
} // namespace SearchHistory

SearchIconLayout layoutSearchRowIcons (juce::Rectangle<int> field, bool hasText)
{
    SearchIconLayout out;
    // The history icon needs a field at least 116 wide when empty and 134 with text, so it can
    // vanish as typing begins. In a field 200 wide with text, the clear icon spans 177 to 192, the
    // history icon 159 to 174, and the right border of 41 ends the text at 159.
    const int avail = (hasText ? field.getWidth() - 18 : field.getWidth()) - 21;
    out.historyShown = avail >= 95;
    out.rightBorder = (hasText ? 18 : 0) + (out.historyShown ? 23 : 8);
    const int iconY = field.getY() + (field.getHeight() - 15) / 2;
    int right = field.getRight();
    if (hasText)
    {
        out.clear = { right - 23, iconY, 15, 15 };
        right -= 26;
    }
    else
    {
        right -= 8;
    }
    if (out.historyShown)
        out.history = { right - 15, iconY, 15, 15 };
    return out;
}

bool noHitsOfferVisible (const NoHitsInputs& in)
{
    // Every condition must hold; an empty table that is still loading or scanning doesn't yet
    // count as no hits.
    return in.hasModel && in.rows == 0 && ! in.loadingVisible && in.search.isNotEmpty() && in.scopeLimited && ! in.similarityOrRandomSet
           && ! in.scanning && in.listView;
}

NoHitsLayout layoutNoHitsOffer (juce::Rectangle<int> table, const juce::String& buttonText)
{
    NoHitsLayout out;
    const int x = table.getX(), y = table.getY(), w = table.getWidth(), h = table.getHeight();
    const int lw = juce::jmax (w, 16) - 16;
    // The label (48), a gap of 12 and the button (34) form a block 94 high, centred in the table.
    // A table of 400 by 300 puts the label at y = 103 and the button from 163 to 197, leaving 103
    // below.
    out.label = { x + (w - lw) / 2, y + (h - 94) / 2, lw, 48 };
    const int bw = juce::jmin ((int) std::ceil (uiFont (13.0f, juce::Font::bold).getStringWidthFloat (buttonText)) + 28, lw);
    out.button = { x + w / 2 - bw / 2, out.label.getY() + 60, bw, 34 };
    return out;
}
} // namespace quillo::ui
