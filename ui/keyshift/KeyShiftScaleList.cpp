/*
 * Places headed groups of pill cells, paints them and turns mouse positions into scale ids.
 * layoutForWidth fills the rectangles that cellAt and paint read, so it has to run before a cell
 * can be hit or seen. The cell index links it all: the same number picks the rectangle here and
 * the key and label in the tables.
 */
#include "ui/keyshift/KeyShiftScaleList.h"

#include "ui/keyshift/KeyShiftTables.h"
#include "ui/toolkit/QuilloFonts.h"

void KeyShiftScaleList::layoutForWidth (int width)
{
    const int L = juce::jmax (0, width);
    // Columns repeat at 156 px, the last without its 6 px gap, so 6 is added first: a width of 462
    // gives 3 columns, 461 gives 2. The minimum of 1 also keeps the divisions below from dividing
    // by zero.
    const int columns = juce::jmax (1, (L + 6) / 156);
    // Below 150 px the single column shrinks to the width instead of being cut off.
    const int w = juce::jmin (L, 150);
    int g = 0;
    for (size_t group = 0; group < KeyShiftTables::kKsScaleGroups.size(); ++group)
    {
        const auto& info = KeyShiftTables::kKsScaleGroups[group];
        headers[group] = { 0, g, L, 16 };
        for (int k = 0; k < info.count; ++k)
            rows[(size_t) (info.first + k)] = { (k % columns) * (w + 6), g + 20 + (k / columns) * 32, w, 26 };
        // The row count is rounded up before it is multiplied: 7 cells in 3 columns make 9 / 3 = 3
        // rows, so the group takes 20 + 96 + 8 = 124 px. The 20 matches the cells' offset under
        // the heading, and 32 is a 26 px pill plus its gap.
        g += 20 + (info.count + columns - 1) / columns * 32 + 8;
    }
    setSize (L, g);
}

void KeyShiftScaleList::clearHover()
{
    if (hoverIndex != -1)
    {
        hoverIndex = -1;
        repaint();
    }
}

int KeyShiftScaleList::cellAt (juce::Point<int> p) const
{
    for (int i = 0; i < (int) rows.size(); ++i)
        if (rows[(size_t) i].contains (p))
            return i;
    // Headings and the gaps between pills belong to no cell.
    return -1;
}

void KeyShiftScaleList::mouseMove (const juce::MouseEvent& e)
{
    const int index = cellAt (e.getPosition());
    // Repaints only when the cell changes, not on each move inside one pill.
    if (index != hoverIndex)
    {
        hoverIndex = index;
        repaint();
    }
}

void KeyShiftScaleList::mouseExit (const juce::MouseEvent&)
{
    clearHover();
}

void KeyShiftScaleList::mouseDown (const juce::MouseEvent& e)
{
    // Accepted while dimmed: the panel switches key shift on.
    if (const int index = cellAt (e.getPosition()); index >= 0 && onScaleChosen)
        onScaleChosen (KeyShiftTables::kKsScaleKeys[(size_t) index]);
}

void KeyShiftScaleList::paint (juce::Graphics& g)
{
    // Callbacks may be unset: the list then paints undimmed and with an empty selected id.
    const bool dimmed = isDimmed ? isDimmed() : false;
    const auto selectedId = getSelectedScale ? getSelectedScale() : juce::String();
    const auto fade = [dimmed] (juce::uint32 argb) { return dimmed ? juce::Colour (argb).withAlpha ((juce::uint8) 0x73) : juce::Colour (argb); };

    g.setFont (quillo::ui::uiFont (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xff5a5a5a));
    for (size_t i = 0; i < headers.size(); ++i)
        g.drawText (TRANS (KeyShiftTables::kKsScaleGroups[i].heading), headers[i], juce::Justification::centredLeft, false);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto r = rows[i].toFloat();
        const bool selected = selectedId == KeyShiftTables::kKsScaleKeys[i];
        // hoverIndex is still tracked while dimmed; only its highlight is held back.
        const bool hovered = ! dimmed && (int) i == hoverIndex;
        const auto top = selected ? 0xffffa12e : (hovered ? 0xff333333 : 0xff2c2c2c);
        const auto bottom = selected ? 0xffff8c00 : (hovered ? 0xff2c2c2c : 0xff262626);
        g.setGradientFill (juce::ColourGradient::vertical (fade (top), r.getY(), fade (bottom), r.getBottom()));
        g.fillRoundedRectangle (r, juce::jmin (r.getWidth(), r.getHeight()) / 2.0f);

        // Moved in by half a pixel so that the 1 px stroke stays inside the pill; the limits keep
        // tiny pills from getting a negative size.
        const auto outline = juce::Rectangle<float> (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                                                     juce::jmax (0.0f, r.getHeight() - 1.0f));
        g.setColour (fade (selected ? 0xffa85c00 : 0xff1c1c1c));
        g.drawRoundedRectangle (outline, juce::jmin (outline.getWidth(), outline.getHeight()) / 2.0f, 1.0f);

        g.setFont (quillo::ui::uiFont (11.0f, selected ? juce::Font::bold : juce::Font::plain));
        // Dimmed text has its own opaque colours instead of the fade, so labels do not turn
        // translucent with the pill.
        g.setColour (juce::Colour (selected ? (dimmed ? 0xffcccccc : 0xff241200) : (dimmed ? 0xff666666 : 0xffcccccc)));
        g.drawText (TRANS (KeyShiftTables::kKsScaleNames[i]), rows[i], juce::Justification::centred, false);
    }
}
