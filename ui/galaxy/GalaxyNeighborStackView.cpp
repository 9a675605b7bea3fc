/*
 * Places, hit-tests and paints a fixed-size panel whose contents sit at hard-coded offsets from
 * its top left corner. Layout picks that corner or empties the bounds, and hit testing and
 * painting do nothing while the bounds are empty, so layout has to run first. Hit testing and
 * painting share one helper for the row positions, but the card's buttons repeat their numbers in
 * both, so moving a button means changing two places. Rows, hover and enabled state are passed in
 * for each paint and not kept.
 */
#include "ui/galaxy/GalaxyNeighborStackView.h"

#include "ui/galaxy/GalaxyColours.h"
#include "ui/galaxy/GalaxyPatternPreview.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kPanelFill = 0xf21b1b22;
constexpr juce::uint32 kAccent = 0xffff8c00;
constexpr juce::uint32 kCardFill = 0xff242424;
constexpr juce::uint32 kButtonFill = 0xff2a2a2a;
constexpr juce::uint32 kBorder = 0xff3a3a3a;

// Half-open on both axes: with boxes from 62 to 82 and from 84 to 104, the pixel rows 82 and 83
// belong to neither.
bool within (juce::Point<int> p, int x0, int x1, int y0, int y1)
{
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

// Top of a row relative to the panel: 4 and 30 for offsets -2 and -1, 60 for the current card, 110
// and 136 for 1 and 2. Rows are 26 high and the card 46, which leaves 4 pixels on either side of
// the card and below the last row.
int rowTop (int offset)
{
    if (offset < 0)
        return 56 + 26 * offset;
    if (offset == 0)
        return 60;
    return 84 + 26 * offset;
}
} // namespace

void GalaxyNeighborStackView::layout (juce::Point<float> anchor, juce::Rectangle<int> area)
{
    if (area.getWidth() < panelWidth || area.getHeight() < panelHeight)
    {
        bounds = {};
        return;
    }
    const int ax = juce::roundToInt (anchor.x), ay = juce::roundToInt (anchor.y);
    // 306 is the panel width plus a 16 pixel gap. With ax 500 and a right edge of 700, 806 does
    // not fit, so x becomes 194 and the panel ends at 484, 16 pixels left of the anchor.
    int x = ax + 306 > area.getRight() ? ax - 306 : ax + 16;
    // 83 is half the panel height and also the middle of the current card, so the card lines up
    // with the anchor unless the clamp below moves it.
    int y = ay - 83;
    x = juce::jmax (area.getX(), juce::jmin (x, area.getRight() - panelWidth));
    y = juce::jmax (area.getY(), juce::jmin (y, juce::jmax (area.getY(), area.getBottom() - panelHeight)));
    bounds = { x, y, panelWidth, panelHeight };
}

GalaxyNeighborStackView::Hit GalaxyNeighborStackView::hitTest (juce::Point<int> point) const
{
    if (bounds.isEmpty() || ! bounds.contains (point))
        return {};
    const auto p = point - bounds.getPosition();
    const int w = bounds.getWidth();
    // The buttons lie inside the card, so they are tested before it; otherwise a press on them
    // would come back as Current. An arrow is reported even when it is painted as disabled.
    if (within (p, 8, 28, 62, 82))
        return { StepUp, 0 };
    if (within (p, 8, 28, 84, 104))
        return { StepDown, 0 };
    if (within (p, 34, 56, 72, 94))
        return { Play, 0 };
    if (within (p, 4, w - 4, 60, 106))
        return { Current, 0 };
    if (p.x < 4 || p.x >= w - 4)
        return { Panel, 0 };
    for (const int offset : { -2, -1, 1, 2 })
        if (p.y >= rowTop (offset) && p.y < rowTop (offset) + 26)
            return { Neighbour, offset };
    // The 4 pixel gaps above and below the card end up here, so the panel still claims the pointer
    // there.
    return { Panel, 0 };
}

void GalaxyNeighborStackView::paint (juce::Graphics& g, const std::vector<Row>& rows, Hit hover, bool canStepUp, bool canStepDown,
                                     bool currentIsPlaying) const
{
    if (bounds.isEmpty())
        return;
    const auto x = (float) bounds.getX(), y = (float) bounds.getY(), w = (float) bounds.getWidth();
    g.setColour (juce::Colour (kPanelFill));
    g.fillRoundedRectangle (x, y, w, (float) bounds.getHeight(), 8.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, (float) bounds.getHeight() - 1.0f, 8.0f, 1.0f);

    for (const auto& row : rows)
    {
        const auto top = (float) rowTop (row.offset);
        if (row.offset != 0)
        {
            // Rows fade with their distance from the current file; the hovered one is lifted to
            // full strength.
            float strength = std::abs (row.offset) == 1 ? 0.75f : 0.45f;
            if (hover.kind == Neighbour && hover.index == row.offset)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
                g.fillRoundedRectangle (x + 4.0f, y + top, w - 8.0f, 26.0f, 5.0f);
                strength = 1.0f;
            }
            const auto dot = juce::Colour (row.colour);
            g.setColour (dot.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (dot.getAlpha() * strength))));
            g.fillEllipse (x + 38.0f, y + top + 9.5f, 7.0f, 7.0f);
            g.setColour (GalaxyColours::withAlpha (0xffe8e8e8, GalaxyColours::alphaByte (0.85f * strength)));
            g.setFont (quillo::ui::uiFont (11.0f));
            g.drawText (row.title, juce::Rectangle<float> (x + 52.0f, y + top, juce::jmax (w - 56.0f, 8.0f) - 8.0f, 26.0f),
                        juce::Justification::centredLeft, true);
            continue;
        }

        g.setColour (juce::Colour (kCardFill));
        g.fillRoundedRectangle (x + 4.0f, y + 60.0f, w - 8.0f, 46.0f, 6.0f);
        g.setColour (juce::Colour (kAccent));
        g.drawRoundedRectangle (x + 4.5f, y + 60.5f, juce::jmax (w - 9.0f, 0.0f), 45.0f, 6.0f, 1.0f);
        paintArrow (g, { bounds.getX() + 8, bounds.getY() + 62, 20, 20 }, true, canStepUp, hover.kind == StepUp);
        paintArrow (g, { bounds.getX() + 8, bounds.getY() + 84, 20, 20 }, false, canStepDown, hover.kind == StepDown);

        g.setColour (hover.kind == Play ? juce::Colour (kAccent).brighter (0.2f) : juce::Colour (kAccent));
        g.fillEllipse (x + 34.0f, y + 72.0f, 22.0f, 22.0f);
        const float cx = x + 45.0f, cy = y + 83.0f;
        g.setColour (juce::Colour (0xff1a1a1a));
        if (currentIsPlaying)
            g.fillRect (cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);
        else
        {
            juce::Path triangle;
            triangle.addTriangle (cx - 3.0f, cy - 4.5f, cx - 3.0f, cy + 4.5f, cx + 5.0f, cy);
            g.fillPath (triangle);
        }

        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (x + w - 66.0f, y + 70.0f, 54.0f, 26.0f, 3.0f);
        if (row.pattern != nullptr)
            GalaxyPatternPreview::paint (g, { bounds.getRight() - 64, bounds.getY() + 72, 50, 22 }, *row.pattern);

        g.setColour (juce::Colour (0xffe8e8e8));
        g.setFont (quillo::ui::uiFont (12.0f, juce::Font::bold));
        // At a panel width of 290 the text runs from 64 to 216, 8 pixels short of the preview box
        // at 224.
        g.drawText (row.title, juce::Rectangle<float> (x + 64.0f, y + 67.0f, w - 138.0f, 16.0f), juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (quillo::ui::uiFont (10.0f));
        g.drawText (row.subtitle, juce::Rectangle<float> (x + 64.0f, y + 84.0f, w - 138.0f, 14.0f), juce::Justification::centredLeft, true);
    }
}

void GalaxyNeighborStackView::paintArrow (juce::Graphics& g, juce::Rectangle<int> at, bool up, bool enabled, bool hovered)
{
    const auto ax = (float) at.getX(), ay = (float) at.getY();
    // Disabled is tested before hovered, so a disabled arrow shows no hover effect.
    g.setColour (juce::Colour (! enabled ? 0xff222222 : hovered ? 0xff353535 : kButtonFill));
    g.fillRoundedRectangle (ax, ay, 20.0f, 20.0f, 4.0f);
    g.setColour (juce::Colour (enabled && hovered ? kAccent : kBorder));
    g.drawRoundedRectangle (ax + 0.5f, ay + 0.5f, 19.0f, 19.0f, 4.0f, 1.0f);
    const float cx = ax + 10.0f, cy = ay + 10.0f;
    juce::Path triangle;
    if (up)
        triangle.addTriangle (cx - 4.0f, cy + 2.5f, cx + 4.0f, cy + 2.5f, cx, cy - 3.0f);
    else
        triangle.addTriangle (cx - 4.0f, cy - 2.5f, cx + 4.0f, cy - 2.5f, cx, cy + 3.0f);
    g.setColour (juce::Colour (! enabled ? 0xff5a5a5a : hovered ? kAccent : 0xffe8e8e8));
    g.fillPath (triangle);
}
