/*
 * Sizes, places and paints the information card beside a point of the galaxy. paint gets the
 * height from the rows the content needs, passes it to bounds to keep the card on screen, then
 * draws the text rows from the top down. The note and the hint are set from the bottom edge
 * instead, so height and the row offsets in paint must change together.
 */
#include "ui/galaxy/GalaxyHoverCard.h"

#include "ui/galaxy/GalaxyPatternPreview.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace GalaxyHoverCard
{
// With every optional row present this is 70 + 40 + 16 + 15 = 141. The rating row has no term, as
// the base 70 already holds it: it covers 38 to 52 and the hint starts at 54.
int height (bool hasPattern, bool deepZoomNote, int total)
{
    return 70 + (hasPattern ? 40 : 0) + (deepZoomNote ? 16 : 0) + (total >= 2 ? 15 : 0);
}

juce::Rectangle<int> bounds (juce::Point<int> anchor, int W, int H, int h)
{
    // The card goes right of the anchor if it fits with a 10 px margin, else left. With W 800, an
    // anchor at 500 gives x 515, while one at 600 gives 365.
    const int x = anchor.x + 235 <= W - 10 ? anchor.x + 15 : anchor.x - 235;
    int y = anchor.y - h / 2;
    if (y + h > H - 10)
        y = H - 10 - h;
    // The top margin is applied last, so a card too tall for the area keeps its top visible and
    // runs over the bottom.
    return { x, juce::jmax (10, y), width, h };
}

// Parts without a value are left out. Each part but the last adds its separator, and one left
// dangling is cut at the end: key Am and tempo 120 alone give "Am | 120 BPM". Bars are rounded
// down, 7.9 to 7.
juce::String infoLine (const GalaxyTooltipData& t)
{
    juce::String line;
    if (t.key.isNotEmpty())
        line << t.key << " | ";
    if (t.tempo > 0)
        line << TRANS ("{tempo} BPM").replace ("{tempo}", juce::String (t.tempo)) << " | ";
    if (t.bars > 0.0)
        line << TRANS ("{count} bars").replace ("{count}", juce::String ((juce::int64) std::floor (t.bars))) << " | ";
    if (t.noteCount > 0)
        line << TRANS ("{count} notes").replace ("{count}", juce::String (t.noteCount));
    if (line.endsWith (" | "))
        line = line.dropLastCharacters (3);
    return line;
}

juce::String filesHere (int visible, int total, bool narrowed)
{
    if (narrowed)
        return TRANS ("{visible}/{total} files here").replace ("{visible}", juce::String (visible)).replace ("{total}", juce::String (total));
    return TRANS ("{count} files here").replace ("{count}", juce::String (total));
}

juce::String stars (int rating)
{
    juce::String text;
    // A rating of 3 gives three of the first glyph and two of the second; the row is five long for
    // any rating.
    for (int i = 1; i <= 5; ++i)
        text << juce::String::fromUTF8 (i <= rating ? "\xe2\x98\x85" : "\xe2\x98\x86");
    return text;
}

void paint (juce::Graphics& g, juce::Point<int> anchor, int W, int H, const Content& c)
{
    const int h = height (c.pattern != nullptr, c.deepZoomNote, c.total);
    const auto card = bounds (anchor, W, H, h);
    const int x = card.getX(), y = card.getY();
    g.setColour (juce::Colour (0xee333333));
    g.fillRoundedRectangle (card.toFloat(), 6.0f);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRoundedRectangle (card.toFloat(), 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (quillo::ui::uiFont (13.0f, juce::Font::bold));
    g.drawText (c.tooltip.fileName, x + 8, y + 6, 204, 16, juce::Justification::centredLeft, true);

    int lineY = y + 23;
    // The same test as in height, so this row is drawn exactly when room was reserved. It pushes
    // the rows below down by 15 px.
    if (c.total >= 2)
    {
        const auto text = filesHere (c.visible, c.total, c.narrowed);
        g.setColour (juce::Colour (0xff6fb0ff));
        g.setFont (quillo::ui::uiFont (11.0f, juce::Font::bold));
        g.drawText (text, x + 8, y + 23, 204, 14, juce::Justification::centredLeft, true);
        lineY = y + 38;
    }

    g.setColour (juce::Colour (0xffd3d3d3));
    g.setFont (quillo::ui::uiFont (11.0f));
    g.drawText (infoLine (c.tooltip), x + 8, lineY, 204, 14, juce::Justification::centredLeft, true);
    int previewY = lineY + 15;
    if (c.tooltip.rating > 0)
    {
        g.setColour (juce::Colour (0xfff39c12));
        g.drawText (stars (c.tooltip.rating), x + 8, lineY + 15, 204, 14, juce::Justification::centredLeft, true);
        previewY = lineY + 30;
    }
    if (c.pattern != nullptr)
        GalaxyPatternPreview::paint (g, { x + 8, previewY, 204, 30 }, *c.pattern);

    if (c.deepZoomNote)
    {
        g.setColour (juce::Colour (0xb24a7aaa));
        g.setFont (quillo::ui::uiFont (10.0f, juce::Font::italic));
        // Counted from the bottom, this line ends 2 px above the hint whatever rows stand above.
        g.drawText (TRANS ("This file waited for someone to zoom this far."), x + 8, y + h - 32, 204, 14, juce::Justification::centredLeft, true);
    }
    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0xb2));
    g.setFont (quillo::ui::uiFont (10.5f));
    // Slightly narrowed rather than cut: the hint is a full sentence only when whole.
    g.drawFittedText (TRANS ("Drag selected to DAW | Right-click for actions"), x + 8, y + h - 16, 204, 14, juce::Justification::centredLeft, 1,
                      0.8f);
}
} // namespace GalaxyHoverCard
