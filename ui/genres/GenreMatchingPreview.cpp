/*
 * Paints the preview box from two public fields: one row for each entry or, when there are no
 * entries, the lines of emptyText. Rows run from the top of a padded area and are cut at its
 * bottom edge, so the component needs the height contentHeight reports for every entry to show.
 * Labels are drawn as they stand; shortFolderLabel makes the short form of a path for them.
 */
#include "ui/genres/GenreMatchingPreview.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
juce::String GenreEditorPanel::MatchingFoldersPreview::shortFolderLabel (const juce::String& folderPath)
{
    juce::StringArray pieces;
    pieces.addTokens (folderPath.replaceCharacter ('\\', '/'), "/", {});
    juce::StringArray kept;
    // The last three pieces are taken before the empty ones are dropped, so "A/B/C/" spends one on
    // its trailing slash and gives ".../B/C/".
    for (int i = juce::jmax (0, pieces.size() - 3); i < pieces.size(); ++i)
        if (pieces[i].isNotEmpty())
            kept.add (pieces[i]);
    return ".../" + kept.joinIntoString ("/") + "/";
}

void GenreEditorPanel::MatchingFoldersPreview::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);

    const juce::Rectangle<int> area (8, 6, juce::jmax (0, w - 16), juce::jmax (0, h - 12));
    if (! entries.empty())
    {
        int y = area.getY();
        for (const auto& entry : entries)
        {
            // In a component 40 high the area is 28: two rows get 18 and 10, and a third finds 0
            // left and ends the loop.
            const int rowH = juce::jmin (18, area.getBottom() - y);
            if (rowH <= 0)
                break;
            g.setColour (juce::Colour (0xffb0b0b0));
            g.setFont (uiFont (12.0f));
            g.drawText (entry.label, area.getX(), y, juce::jmax (0, area.getWidth() - 70), rowH, juce::Justification::centredLeft, true);
            const int countW = juce::jmin (70, area.getWidth());
            g.setColour (juce::Colours::white);
            g.setFont (uiFont (12.0f, juce::Font::bold));
            g.drawText (juce::translate ("NUM files").replace ("NUM", juce::String (entry.fileCount)), area.getRight() - countW, y, countW,
                        rowH, juce::Justification::centredRight, true);
            y += rowH;
        }
        return;
    }
    if (emptyText.isNotEmpty())
    {
        const auto font = uiFont (12.0f);
        const int lineH = (int) std::ceil (font.getHeight());
        g.setColour (juce::Colour (0xffb0b0b0));
        g.setFont (font);
        int y = area.getY();
        for (const auto& line : juce::StringArray::fromLines (emptyText))
        {
            const int rowH = juce::jmin (lineH, area.getBottom() - y);
            if (rowH <= 0)
                break;
            g.drawText (line, area.getX(), y, area.getWidth(), rowH, juce::Justification::topLeft, true);
            y += rowH;
        }
    }
}
} // namespace quillo::ui
