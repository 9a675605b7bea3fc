/*
 * Draws the folder suggestions section and handles its mouse input: a heading that folds the
 * section, and a list whose "+" marks turn folder names into keywords. Neither component keeps
 * suggestion data; both read the scan state and the list from the owner's model each time, and
 * pass presses on to the owner. Their own state is just the hover mark, which paint and the list's
 * tooltip read. Hit testing, painting and desiredHeight share one row layout, 2 px of top margin
 * and then 26 px a row, so a change to it must be made in all of them.
 */
#include "ui/genres/GenreSuggestions.h"

#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
namespace
{
// The translucent fills and the arrow below repeat this RGB value, e8a040, with other alphas as
// literals; a new accent has to be entered there as well.
const juce::Colour accent (0xffe8a040);

} // namespace

void GenreEditorPanel::SuggestionsHeader::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GenreEditorPanel::SuggestionsHeader::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GenreEditorPanel::SuggestionsHeader::mouseDown (const juce::MouseEvent&)
{
    owner.toggleSuggestions();
}

void GenreEditorPanel::SuggestionsHeader::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The box leaves 2 px free at each side and 3 px above and below; x and y offsets of 2 and 3
    // further down move box coordinates into the component.
    const int a = juce::jmax (0, w - 4), b = juce::jmax (0, h - 6);
    g.setColour (hovered ? juce::Colour (0x20e8a040) : juce::Colour (0x14e8a040));
    g.fillRoundedRectangle (juce::Rectangle<int> (2, 3, a, b).toFloat(), 5.0f);
    g.setColour (accent);
    g.fillRoundedRectangle (juce::Rectangle<int> (2, 3, 3, b).toFloat(), 2.0f);

    const int icon = juce::jmin (a, 42), s = juce::jmin (a, 28);
    // Centres a 28 px disc on the icon slot, even when the slot is narrower. With a = 300 the slot
    // ends at 42 and x0 is 14; with a = 20 both icon and s are 20 and x0 is -4, so the disc
    // overhangs equally on both sides.
    const int x0 = icon - s - (28 - s) / 2, y0 = (b - 28) / 2;
    g.setColour (juce::Colour (0x26e8a040));
    g.fillEllipse ((float) x0 + 2.0f, (float) y0 + 3.0f, 28.0f, 28.0f);
    g.setColour (accent);
    g.fillRoundedRectangle ((float) x0 + 8.0f, (float) y0 + 12.2f, 16.0f, 12.8f, 1.5f);
    juce::Path tab;
    // Just the top corners are rounded. The tab reaches 2.4 px into the body below it, so the two
    // read as one folder shape without a seam.
    tab.addRoundedRectangle ((float) x0 + 8.0f, (float) y0 + 9.0f, 7.2f, 5.6f, 1.5f, 1.5f, true, true, false, false);
    g.fillPath (tab);

    // The width is shared out from the left, each part taking at most what remains, so none goes
    // negative. For w = 304: a is 300, the icon 42, the gap 8 and the chevron 20, which leaves 230
    // for the text, from x 52 to 282, where the chevron's box begins.
    const int rest = a - icon, gap = juce::jmin (rest, 8), rest2 = rest - gap, chevron = juce::jmin (rest2, 20);
    const auto box = juce::Rectangle<int> (a - chevron + 2, 3, chevron, b).toFloat();
    const float cx = box.getCentreX(), cy = box.getCentreY();
    juce::Path arrow;
    if (owner.model().areSuggestionsExpanded())
    {
        arrow.startNewSubPath (cx - 4, cy - 2);
        arrow.lineTo (cx, cy + 2);
        arrow.lineTo (cx + 4, cy - 2);
    }
    else
    {
        arrow.startNewSubPath (cx - 2, cy - 4);
        arrow.lineTo (cx + 2, cy);
        arrow.lineTo (cx - 2, cy + 4);
    }
    g.setColour (juce::Colour (0x80e8a040));
    g.strokePath (arrow, juce::PathStrokeType (1.5f));

    const int tx = icon + 2 + gap, tw = rest2 - chevron;
    const auto [title, subtitle] = texts();
    g.setColour (accent);
    g.setFont (uiFont (12.0f, juce::Font::bold));
    g.drawText (title, juce::Rectangle<int> (tx, 3, tw, b / 2), juce::Justification::centredLeft);
    if (w > 279)
    {
        g.setColour (juce::Colour (0xff808080));
        g.setFont (uiFont (10.5f));
        // The subtitle takes b - b / 2, so an odd height loses no pixel between the two halves.
        g.drawText (subtitle, juce::Rectangle<int> (tx, b / 2 + 3, tw, b - b / 2), juce::Justification::centredLeft);
    }
}

std::pair<juce::String, juce::String> GenreEditorPanel::SuggestionsHeader::texts() const
{
    // Scanning is tested first, so a repeated scan shows its progress even if an earlier result is
    // still marked as scanned.
    if (owner.model().areSuggestionsScanning())
        return { juce::translate ("Scanning folders..."), juce::translate ("Looking for matching genre folders") };
    const auto title = juce::translate ("Find & add keywords from folder names");
    if (! owner.model().areSuggestionsScanned())
        return { title, juce::translate ("Scan your library for matching folders") };
    int unmatched = 0;
    for (const auto& s : owner.model().getSuggestions())
        if (! s.matched)
            ++unmatched;
    return { title, juce::translate ("NUM unmatched folders").replace ("NUM", juce::String (unmatched)) };
}

//==============================================================================
void GenreEditorPanel::SuggestionsPanel::mouseMove (const juce::MouseEvent& e)
{
    if (! owner.model().areSuggestionsScanned())
        return;
    const int r = (e.y - 2) / 26;
    // The column test matches the one in press, so a row lights up just where a press can adopt
    // it. The test for y >= 2 is needed because integer division rounds towards zero: y = 0 gives
    // -2 / 26 = 0, which would pass for the first row. At y = 30 the row is 28 / 26 = 1.
    const int row = (e.x <= 24 && e.y >= 2 && r < owner.model().shownSuggestionCount()) ? r : -1;
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void GenreEditorPanel::SuggestionsPanel::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow == -1)
        return;
    hoveredRow = -1;
    repaint();
}

void GenreEditorPanel::SuggestionsPanel::mouseDown (const juce::MouseEvent& e)
{
    press (e.getPosition());
}

void GenreEditorPanel::SuggestionsPanel::press (juce::Point<int> p)
{
    const auto& model = owner.model();
    if (! model.areSuggestionsScanned())
        return;
    const int n = (int) model.getSuggestions().size();
    const int shown = model.shownSuggestionCount();
    const int r = (p.y - 2) / 26;
    if (r < shown)
    {
        // Presses right of the "+" column, on a matched row or without a selected genre end here,
        // so adoptSuggestion gets a valid index of an unmatched row.
        if (p.x > 24 || r >= n || model.getSuggestions()[(size_t) r].matched || ! model.hasValidSelection())
            return;
        owner.adoptSuggestion (r);
        repaint();
        return;
    }
    if (! model.showsAllSuggestions() && n > 15 && p.y >= shown * 26 + 2)
    {
        // The model is switched before the resize and the layout, so whatever they read from it
        // already describes the full list. The new height equals desiredHeight for a list shown in
        // full: 20 suggestions give 524.
        owner.model().setShowAllSuggestions (true);
        setSize (getWidth(), n * 26 + 4);
        owner.updateLayout();
    }
}

void GenreEditorPanel::SuggestionsPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    juce::String state;
    juce::Colour stateColour (0xff808080);
    if (owner.model().areSuggestionsScanning())
    {
        state = juce::translate ("Scanning folders...");
        stateColour = juce::Colour (0xffff8c00);
    }
    else if (! owner.model().areSuggestionsScanned())
        state = juce::translate ("Expand to scan your folder structure");
    else if (owner.model().getSuggestions().empty())
        state = juce::translate ("No suggestions found (all folders < 50 files or stopwords)");
    // A state text stands in for the whole list, so the row code below runs just for a finished
    // scan with at least one suggestion.
    if (state.isNotEmpty())
    {
        g.setColour (stateColour);
        g.setFont (uiFont (11.0f));
        g.drawText (state, juce::Rectangle<int> (8, 4, juce::jmax (0, w - 16), juce::jmax (0, h - 8)), juce::Justification::centredLeft);
        return;
    }

    const int shown = owner.model().shownSuggestionCount();
    const int c = juce::jmin (w, 24);
    for (int i = 0; i < shown; ++i)
    {
        const auto& s = owner.model().getSuggestions()[(size_t) i];
        const int y = 2 + 26 * i;
        if (i == hoveredRow && ! s.matched)
        {
            g.setColour (juce::Colour (0x10ffffff));
            g.fillRect (0, y, w, 26);
        }
        if (s.matched)
        {
            g.setColour (juce::Colour (0xff3a3a3a));
            g.setFont (uiFont (11.0f));
            g.drawText ("-", juce::Rectangle<int> (0, y, c, 26), juce::Justification::centred);
        }
        else
        {
            g.setColour (juce::Colour (0xff4488cc));
            g.setFont (uiFont (14.0f, juce::Font::bold));
            g.drawText ("+", juce::Rectangle<int> (0, y, c, 26), juce::Justification::centred);
        }
        // Columns are cut from the left: 24 for the mark, up to 140 for the name, up to 80 for the
        // pill of a matched row, and the count gets up to 70 of the rest. At w = 200 a matched row
        // has 36 left after the name; the pill takes it all and the count gets no width.
        const int nameWidth = juce::jmin (w - c, 140);
        g.setColour (s.matched ? juce::Colour (0xff606060) : juce::Colour (0xffd3d3d3));
        g.setFont (uiFont (11.0f));
        g.drawText (s.name, juce::Rectangle<int> (c, y, nameWidth, 26), juce::Justification::centredLeft, true);
        int left = w - c - nameWidth;
        if (s.matched)
        {
            const int pill = juce::jmin (left, 80);
            const auto box = juce::Rectangle<int> (c + nameWidth + 2, y + 4, juce::jmax (0, pill - 4), 18);
            g.setColour (juce::Colour (0xff2a3a2a));
            g.fillRoundedRectangle (box.toFloat(), 8.0f);
            g.setColour (juce::Colour (0xff4caf50));
            g.setFont (uiFont (9.0f));
            g.drawText (s.matchedGenre, box, juce::Justification::centred);
            left -= pill;
        }
        const int countWidth = juce::jmin (left, 70);
        g.setColour (juce::Colour (0xff808080));
        g.setFont (uiFont (10.0f));
        g.drawText (juce::translate ("NUM files").replace ("NUM", juce::String (s.fileCount)),
                    juce::Rectangle<int> (w - countWidth, y, countWidth, 26), juce::Justification::centredRight);
    }
    const int n = (int) owner.model().getSuggestions().size();
    // This line sits in the extra 26 px that desiredHeight adds to a shortened list. With 20
    // suggestions and 15 shown, the height is 416, the text runs from 394 to 412 and it offers 5
    // more.
    if (n >= 16 && ! owner.model().showsAllSuggestions())
    {
        g.setColour (juce::Colour (0xff4488cc));
        g.setFont (uiFont (11.0f));
        g.drawText (juce::translate ("Show NUM more...").replace ("NUM", juce::String (n - 15)),
                    juce::Rectangle<int> (8, shown * 26 + 4, w - 16, 18), juce::Justification::centredLeft);
    }
}

juce::String GenreEditorPanel::SuggestionsPanel::getTooltip()
{
    // The hovered row dates from the last mouse move and the list may have become shorter since,
    // so the index is checked against the current size before use.
    if (hoveredRow < 0 || hoveredRow >= (int) owner.model().getSuggestions().size() || owner.model().getSuggestions()[(size_t) hoveredRow].matched)
        return {};
    const auto* selected = owner.model().selectedGenre();
    return juce::translate ("Add 'KEYWORD' as keyword to GENRE")
        .replace ("KEYWORD", owner.model().getSuggestions()[(size_t) hoveredRow].name)
        .replace ("GENRE", selected != nullptr ? selected->name : juce::translate ("this genre"));
}

// Depends on its arguments alone, so a height can be worked out before the model or the component
// changes. Ten suggestions need 264; twenty need 416 shortened and 524 in full.
int GenreEditorPanel::SuggestionsPanel::desiredHeight (bool scanned, int suggestionCount, bool showAll)
{
    if (! scanned || suggestionCount <= 0)
        return 30;
    const int shown = showAll ? suggestionCount : juce::jmin (suggestionCount, 15);
    return showAll || suggestionCount <= 15 ? 26 * shown + 4 : 26 * shown + 26;
}
} // namespace quillo::ui
