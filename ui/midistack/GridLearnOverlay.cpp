/*
 * Draws the marks laid over the grid's learnable controls, and the pill for leaving learn mode.
 * targetAreas turns a GridGeometry into an ordered list of targets with their rectangles, stateFor
 * picks one of three looks for a target from the learn state and its badge, and paintLearnOverlay
 * draws that look. Nothing is remembered between calls except constant colours, so the pulse moves
 * only when the caller repaints with a later clock value.
 */
#include "ui/midistack/GridLearnOverlay.h"

#include "ui/midistack/GridPalette.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

using GridPalette::withAlphaFraction;

namespace GridLearnOverlay
{
namespace
{
const juce::Colour& orange()
{
    static const juce::Colour c (0xffff8c00);
    return c;
}
const juce::Colour& green()
{
    static const juce::Colour c (0xff6ed27a);
    return c;
}
const juce::Colour& greenDark()
{
    static const juce::Colour c (0xff0e2410);
    return c;
}

// The size stops at zero, so a tiny area never yields a negative width or height: 1 wide inset by
// 1 becomes 0 wide, not -1.
juce::Rectangle<float> inset (juce::Rectangle<float> r, float d)
{
    return { r.getX() + d, r.getY() + d, std::max (r.getWidth() - 2.0f * d, 0.0f), std::max (r.getHeight() - 2.0f * d, 0.0f) };
}

// The pill is as wide as the measured text plus pad and hangs from the area's top right corner, so
// longer badges grow to the left. With text 20 wide, pad 8, margin 3 and a right edge at 100, it
// spans 69 to 97.
void paintBadgePill (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& badge, float fontSize, float pad,
                     float margin, float height, float corner, juce::Colour fill, juce::Colour text)
{
    const auto font = quillo::ui::uiFont (fontSize, juce::Font::bold);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, badge, 0.0f, 0.0f);
    const float tw = glyphs.getBoundingBox (0, -1, true).getWidth();
    const float pw = tw + pad;
    const juce::Rectangle<float> pill (area.getRight() - pw - margin, area.getY() + margin, pw, height);
    g.setColour (fill);
    g.fillRoundedRectangle (pill, corner);
    g.setColour (text);
    g.setFont (font);
    g.drawText (badge, juce::Rectangle<int> ((int) pill.getX(), (int) pill.getY(), (int) pill.getWidth(), (int) pill.getHeight()),
                juce::Justification::centred, false);
}
} // namespace

// Listening is tested before the badge, so a target that already has a mapping still shows as
// armed while it is being remapped. All three indices must match, which requires unused ones to be
// -1 on both sides.
LearnVisualState stateFor (const GridControllerLink::LearnState& learn, const GridGeometry::LearnTarget& target,
                           const juce::String& badge)
{
    if (learn.learning && learn.actionType == target.actionType && learn.row == target.row && learn.column == target.column)
        return LearnVisualState::Listening;
    return badge.isNotEmpty() ? LearnVisualState::Mapped : LearnVisualState::Unmapped;
}

void paintLearnOverlay (juce::Graphics& g, juce::Rectangle<float> area, LearnVisualState state, const juce::String& badge,
                        float r, double nowMs)
{
    // Swings between 0 and 0.8, one cycle taking about 1571 ms (2 pi / 0.004). The product stays
    // in double until after the sine, so a large clock value keeps its millisecond steps.
    const float p = 0.4f + 0.4f * (float) std::sin (0.004 * nowMs);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    switch (state)
    {
        case LearnVisualState::Unmapped:
            g.setColour (withAlphaFraction (orange(), p));
            g.drawRoundedRectangle (inset (area, 1.0f), r, 1.5f);
            return;
        case LearnVisualState::Mapped:
            g.setColour (GridPalette::atAlpha (green(), 0x73));
            g.drawRoundedRectangle (inset (area, 0.5f), r, 1.0f);
            // The pill is skipped for an empty badge, so a caller can show a target as mapped
            // without its text.
            if (badge.isNotEmpty())
                paintBadgePill (g, area, badge, 9.0f, 8.0f, 3.0f, 12.0f, 6.0f, GridPalette::atAlpha (greenDark(), 0x8c), green());
            return;
        case LearnVisualState::Listening:
        {
            // Compresses the pulse to 0.6 to 0.92, so an armed target never fades out as an
            // unmapped one does.
            const float p2 = 0.6f + 0.4f * p;
            g.setColour (GridPalette::atAlpha (orange(), 0x38));
            g.fillRoundedRectangle (area, r);
            g.setColour (withAlphaFraction (orange(), 0.2 * p2));
            // The two halo rings lie outside the area, reaching 4.75 pixels past it with half the
            // stroke, so the clip region and any repaint must include that margin. Each radius
            // grows with its ring to keep the curves parallel.
            g.drawRoundedRectangle (area.expanded (4.0f), r + 4.0f, 1.5f);
            g.setColour (withAlphaFraction (orange(), 0.45 * p2));
            g.drawRoundedRectangle (area.expanded (2.0f), r + 2.0f, 1.5f);
            g.setColour (withAlphaFraction (orange(), p2));
            g.drawRoundedRectangle (inset (area, 0.5f), r, 3.0f);

            // Arm length of the corner brackets. At 0.3 of the shorter side at most, two arms on
            // one edge never meet; a 56 by 30 area gives min (16.8, 10, 9) = 9.
            const float l = std::min ({ 0.3f * w, 10.0f, 0.3f * h });
            juce::Path brackets;
            const auto bracket = [&brackets] (float x0, float y0, float x1, float y1, float x2, float y2)
            {
                brackets.startNewSubPath (x0, y0);
                brackets.lineTo (x1, y1);
                brackets.lineTo (x2, y2);
            };
            // Each bracket passes through its corner as the middle point, so the mitred joint
            // falls there and stays sharp.
            bracket (x, y + l, x, y, x + l, y);
            bracket (x + w - l, y, x + w, y, x + w, y + l);
            bracket (x, y + h - l, x, y + h, x + l, y + h);
            bracket (x + w - l, y + h, x + w, y + h, x + w, y + h - l);
            g.setColour (juce::Colours::white);
            g.strokePath (brackets, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            if (badge.isNotEmpty())
                paintBadgePill (g, area, badge, 10.0f, 10.0f, 4.0f, 13.0f, 2.0f, juce::Colours::black.withAlpha ((juce::uint8) 0xcc),
                                orange());
            return;
        }
    }
}

void paintExitLearnPill (juce::Graphics& g, juce::Rectangle<int> bounds, bool hovered)
{
    // Without this exit an empty rectangle would still leave a mark, because the halo below is
    // expanded by 2 on each side.
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return;
    const auto pill = bounds.toFloat();
    const float h = pill.getHeight();
    const float a = hovered ? 1.0f : 0.92f;
    g.setColour (juce::Colour (0x2eff8c00));
    g.drawRoundedRectangle (pill.expanded (2.0f), h / 2.0f + 2.0f, 1.5f);
    g.setColour (juce::Colour (0xffff8c00).withAlpha ((juce::uint8) juce::roundToInt (a * 255.0f)));
    g.fillRoundedRectangle (pill, h / 2.0f);
    // The disc spans 6 to 18 from the left edge and the label starts at 18; taking 36 off the
    // width leaves the same gap on the right, so the text is centred on the whole pill.
    const float cx = pill.getX() + 12.0f, cy = pill.getY() + h / 2.0f;
    g.setColour (juce::Colour (0x55000000));
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour (0xff1a0c00));
    g.drawLine (cx - 3.0f, cy - 3.0f, cx + 3.0f, cy + 3.0f, 1.5f);
    g.drawLine (cx - 3.0f, cy + 3.0f, cx + 3.0f, cy - 3.0f, 1.5f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xc7));
    g.setFont (quillo::ui::uiFont (11.0f, juce::Font::bold));
    g.drawText (TRANS ("Exit Learn"), bounds.getX() + 18, bounds.getY(), std::max (bounds.getWidth() - 36, 0), bounds.getHeight(),
                juce::Justification::centred, true);
}

std::vector<TargetArea> targetAreas (const GridGeometry& geo)
{
    std::vector<TargetArea> out;
    // Cells are listed only when they have a size; the column heads, mutes, solos and stop button
    // are added regardless.
    if (geo.colW() >= 1 && geo.rowH() > 0)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out.push_back ({ { 0, r, c }, geo.cell (r, c), 3.0f, true });
    for (int c = 0; c < 4; ++c)
        out.push_back ({ { 1, -1, c }, geo.columnPlayArea (c), 4.0f, true });
    if (geo.fillButtonsShown())
        for (int c = 0; c < 4; ++c)
            out.push_back ({ { 4, -1, c }, geo.columnFillArea (c), 4.0f, true });
    for (int r = 0; r < 4; ++r)
    {
        // paintLearnOverlay knows nothing of showBadge. To hide the text here, the caller must
        // pass it an empty badge while still giving stateFor the real one, or a mapped row button
        // would look unmapped.
        out.push_back ({ { 2, r, -1 }, geo.rowMuteBounds (r), 3.0f, false });
        out.push_back ({ { 3, r, -1 }, geo.rowSoloBounds (r), 3.0f, false });
    }
    out.push_back ({ { 5, -1, -1 }, geo.stopAllButtonBounds(), 4.0f, true });
    return out;
}
} // namespace GridLearnOverlay
