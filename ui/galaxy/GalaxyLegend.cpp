/*
 * Paints the control layer over the galaxy and records the clickable rectangles while drawing, so
 * that hit tests match what is on screen. draw paints the bottom bar and the button first; while
 * the panel is open it then packs the genre chips, asks panelLayout for the geometry and hands
 * that to the row painters. Their order matters: the second row empties the genre lists which the
 * chips then fill, and the drum list hangs from the first category's rectangle. panelHeight runs
 * the same packing and layout without painting, so both agree on the panel's size.
 */
#include "ui/galaxy/GalaxyLegend.h"

#include "ui/galaxy/GalaxyColours.h"
#include "ui/galaxy/GalaxyLegendItems.h"
#include "ui/galaxy/GalaxyModel.h"
#include "ui/galaxy/GalaxyVisibility.h"
#include "ui/keyshift/RootKeyStrip.h"
#include "ui/toolkit/CountText.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace GalaxyLegend
{
namespace
{
using quillo::ui::uiFont;

// The alpha 0xbf is about 75 percent, so whatever was painted before the panel still shows through
// it.
constexpr juce::uint32 panelFill = 0xbf1e1e1e;
const juce::Colour filterAccent (0xff4488cc);

// What one draw reads and where it records the hit areas.
struct Canvas
{
    // The references point at what the caller of draw passed in, so a Canvas must not outlive that
    // call.
    const GalaxyModel& model;
    GalaxyLegendHits& hits;
    int width = 0, height = 0;
    const Colours& categoryColours;
    const DrumKindColours& drumKindColours;
};

juce::Colour withAlpha (juce::uint32 argb, juce::uint8 alpha)
{
    return GalaxyColours::withAlpha (argb, alpha);
}

// The count covers all points, filtered out or not; the filtered count appears in the panel's
// second row. The text box runs from H - 27 to H - 9, the middle of the 36 px bar.
void drawBottomBarCount (Canvas& r, juce::Graphics& g, int W, int H)
{
    g.setFont (uiFont (13.0f));
    g.setColour (withAlpha (0xffd3d3d3, 0x99));
    g.drawText (quillo::ui::countText ((juce::int64) r.model.points().size(), NEEDS_TRANS ("%d file"), NEEDS_TRANS ("%d files")), juce::Rectangle<float> (0.0f, (float) H - 27.0f, (float) W, 18.0f),
                juce::Justification::centred, true);
    // No chip was drawn, so its areas are emptied; otherwise clicks would still hit the rectangles
    // of an earlier paint.
    r.hits.scopeChipClearArea = r.hits.scopeChipArea = {};
}

void drawScopeChip (Canvas& r, juce::Graphics& g, int W, int H)
{
    const auto font = uiFont (13.0f);
    g.setFont (font);
    const int p = textWidth (font, r.model.scopeChip().prefix), n = textWidth (font, r.model.scopeChip().name), c = textWidth (font, r.model.scopeChip().count);
    // The 36 px hold the paddings and the "x" mark. With p = 40, n = 100, c = 30 and W = 800 the
    // chip is min (776, 206) = 206 px wide and starts at x = 297. In a narrow view it is capped at
    // W - 24, but the cap does not fall below 120.
    const int C = juce::jmin (juce::jmax (W, 144) - 24, p + n + c + 36);
    const int x = (W - C) / 2, y = H - 29;
    r.hits.scopeChipArea = { x, y, C, 22 };
    const auto chip = r.hits.scopeChipArea.toFloat();
    juce::Path outline;
    outline.addRoundedRectangle (chip, 10.0f);

    // Strength of the glow, 0 to 1. It stays 0 while the chip is hovered or has no start time.
    float s = 0.0f;
    if (r.model.scopeChip().shownMs != 0 && ! r.model.scopeChip().hovered)
    {
        const auto t = juce::Time::getMillisecondCounter() - r.model.scopeChip().shownMs;
        if (t <= 2599)
        {
            // A squared sine over 2600 ms: 0 at the start, 1 at 1300 ms and back to 0 at the end,
            // so the glow fades in and out without a jump. The period has to match the 2600 ms in
            // GalaxyModel::tickScopeChipGlow, which tells how long the glow lasts.
            s = (float) std::pow (std::sin (juce::MathConstants<double>::pi * (double) t / 2600.0), 2.0);
            if (s > 0.01f)
            {
                // Both shadows are painted before the chip's fill, which then covers their inner
                // part and leaves a halo around the outline.
                juce::DropShadow (withAlpha (0xff6aadee, GalaxyColours::alphaByte (s * 0.65f)), 6, {}).drawForPath (g, outline);
                juce::DropShadow (withAlpha (0xff6aadee, GalaxyColours::alphaByte (s * 0.45f)), 14, {}).drawForPath (g, outline);
            }
            else
                s = 0.0f;
        }
    }
    g.setColour (juce::Colour (0xe61e1e1e));
    g.fillPath (outline);
    // The border rests at alpha 0.35 and reaches 0.75 at the peak of the glow.
    g.setColour (withAlpha (0xff6aadee, GalaxyColours::alphaByte (0.35f + 0.4f * s)));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // The room is what the chip's width leaves for the name. When the chip was not capped this is
    // exactly n (206 - 70 - 36 = 100 in the example above), so the name stays whole; only a capped
    // chip shortens it.
    const auto fitted = fitScopeName (font, r.model.scopeChip().name, C - (p + c) - 36);
    int tx = x + 8;
    if (r.model.scopeChip().prefix.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffbbbbbb));
        g.drawText (r.model.scopeChip().prefix, tx, y, p + 2, 22, juce::Justification::centredLeft, true);
    }
    tx += p + 2;
    g.setColour (juce::Colour (0xff6aadee));
    g.drawText (fitted.text, tx, y, fitted.width + 2, 22, juce::Justification::centredLeft, true);
    tx += fitted.width + 2;
    if (r.model.scopeChip().count.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffbbbbbb));
        g.drawText (r.model.scopeChip().count, tx, y, c + 4, 22, juce::Justification::centredLeft, true);
    }

    // The mark is 16 px square, ends 2 px inside the chip's right edge and is recorded apart from
    // the chip, so that clearing the scope has its own target.
    const juce::Rectangle<int> mark (x + C - 18, H - 27, 16, 16);
    if (r.model.scopeChip().hovered)
    {
        g.setColour (juce::Colour (0x4cff5050));
        g.fillEllipse (mark.toFloat());
    }
    g.setColour (juce::Colour (r.model.scopeChip().hovered ? 0xffff6666 : 0xff888888));
    g.drawText ("x", mark, juce::Justification::centred, false);
    r.hits.scopeChipClearArea = mark;
}

// The button has three looks: bright with a caret while the panel is open, grey while it is closed
// without filters, and blue with a count badge while it is closed but filters are active. The
// colours are settled first, then lightened on hover, then painted.
void drawFiltersButton (Canvas& r, juce::Graphics& g)
{
    const auto font = uiFont (12.0f);
    const auto label = TRANS ("Filters");
    const int t = textWidth (font, label);
    const int n = r.model.countActiveFilters();
    const auto badgeFont = uiFont (11.0f, juce::Font::bold);
    const auto badgeText = juce::String (n);
    const int b = textWidth (badgeFont, badgeText);

    // The label starts at x = 38 and the caret box ends at t + 58; as the button itself starts at
    // x = 10, this width leaves 10 px to the right of the caret.
    int width = t + 58;
    juce::Colour fill (0xff2d2d2d), text (juce::Colours::white), border (withAlpha (0xffffffff, 0x59));
    if (! r.model.filterPanelVisible() && n == 0)
    {
        fill = juce::Colour (0xff1e1e1e);
        text = juce::Colour (0xff999999);
        border = withAlpha (0xffffffff, 0x1a);
    }
    else if (! r.model.filterPanelVisible())
    {
        // Room for the badge, which spans t + 62 to t + b + 74. With t = 40 and b = 7 it ends at
        // 121 and the button at 131, again 10 px further.
        width = t + b + 74;
        fill = juce::Colour (0xff1a1a2a);
        text = juce::Colour (0xff4488cc);
        border = juce::Colour (0x4c4488cc);
    }
    if (r.model.legendHover().filterToggleHovered)
    {
        fill = fill.brighter (0.15f);
        text = text.brighter (0.3f);
    }
    g.setColour (fill);
    g.fillRoundedRectangle (10.0f, 8.0f, (float) width, 26.0f, 5.0f);
    g.setColour (border);
    g.drawRoundedRectangle (10.5f, 8.5f, (float) width - 1.0f, 25.0f, 5.0f, 1.0f);
    g.setColour (text);
    for (const int barY : { 16, 20, 24 })
        g.fillRect (20, barY, 10, 2);
    g.setFont (font);
    g.drawText (label, 38, 8, t + 4, 26, juce::Justification::centredLeft, true);
    if (r.model.filterPanelVisible())
    {
        g.setFont (uiFont (10.0f));
        g.setColour (text.withAlpha ((juce::uint8) 0x99));
        g.drawText ("^", t + 44, 8, 14, 26, juce::Justification::centred, true);
    }
    else if (n > 0)
    {
        g.setColour (filterAccent);
        g.fillRoundedRectangle ((float) t + 62.0f, 13.0f, (float) b + 12.0f, 16.0f, 8.0f);
        g.setColour (juce::Colours::white);
        g.setFont (badgeFont);
        g.drawText (badgeText, t + 62, 13, b + 12, 16, juce::Justification::centred, true);
    }
    // The recorded width follows the look just drawn, so the badge is clickable too.
    r.hits.filterToggleArea = { 10, 8, width, filtersButtonBottom - 8 };
}

// Steps down from 13 by half a point until the categories fit on one line, but not below 10. The
// result can still be too wide at 10; panelLayout measures again and wraps the line in that case.
float categoryFontSize (int available)
{
    float size = 13.0f;
    auto total = [] (float fontSize)
    {
        const auto font = uiFont (fontSize);
        int sum = 0;
        // Each item takes 13 px for the dot and 10 px of gap besides its name, and the last gap is
        // taken off again. panelLayout and drawCategoryRow use the same 23, so a change here has
        // to be made there as well.
        for (const auto& item : LEGEND_ITEMS)
            sum += textWidth (font, juce::translate (item.name)) + 23;
        return sum - 10;
    };
    while (size > 10.0f && total (size) > available)
        size -= 0.5f;
    return size;
}

void drawCategoryRow (Canvas& r, juce::Graphics& g, const PanelLayout& layout)
{
    const auto font = uiFont (layout.categoryFontSize);
    g.setFont (font);
    // The areas are rebuilt in table order, so the index of an area is the category number that
    // the filter and the hover use.
    r.hits.legendRowAreas.clear();
    const bool anySelected = r.model.filters().typeFilter >= 0;
    for (int i = 0; i < (int) LEGEND_ITEMS.size(); ++i)
    {
        const auto name = juce::translate (LEGEND_ITEMS[(size_t) i].name);
        const int w = textWidth (font, name);
        // Includes the gap and the spare pixels, so each area reaches up to the next one on its
        // line and the pointer meets no dead strip between two names.
        const int itemWidth = w + 23 + layout.categorySpare;
        const int x = layout.categoryOrigins[(size_t) i].x, top = layout.categoryOrigins[(size_t) i].y;
        const auto colour = r.categoryColours[(size_t) i];
        // While a category is selected the others fade to alpha 0x4c, dot and name alike.
        g.setColour (withAlpha (colour, anySelected && i != r.model.filters().typeFilter ? 0x4c : 0xff));
        g.fillEllipse ((float) x, (float) top + 5.0f, 10.0f, 10.0f);
        if (i == r.model.filters().typeFilter)
        {
            g.setColour (withAlpha (0xffffffff, 0xcc));
            g.drawEllipse ((float) x - 1.0f, (float) top + 4.0f, 12.0f, 12.0f, 1.5f);
            g.setColour (withAlpha (0xffffffff, 0xe6));
        }
        else
            g.setColour (withAlpha (i == r.model.legendHover().hoveredLegendRow ? 0xffffffff : 0xffe0e0e0, anySelected ? 0x4c : 0xe6));
        g.drawText (name, juce::Rectangle<float> ((float) x + 13.0f, (float) top + 2.0f, (float) w + 4.0f, 18.0f), juce::Justification::centredLeft,
                    true);
        if (i == r.model.legendHover().hoveredLegendRow)
        {
            g.setColour (withAlpha (colour, 0x99));
            g.fillRect (x + 13, top + 19, w, 1);
        }
        r.hits.legendRowAreas.push_back ({ x - 2, top, itemWidth, 22 });
    }
}

void drawStar (juce::Graphics& g, float cx, float cy, bool filled, juce::Colour colour)
{
    juce::Path star;
    star.addStar ({ cx, cy }, 5, 2.0f, 5.0f);
    g.setColour (colour);
    if (filled)
        g.fillPath (star);
    else
        g.strokePath (star, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// At W = 540 a third of the width is 180, so the keyboard does not jump where the rule changes; it
// grows from there to 240 at W = 720.
int keyboardWidth (int W)
{
    return W < 540 ? 180 : juce::jmin (240, W / 3);
}

void drawSecondRow (Canvas& r, juce::Graphics& g, int W, const PanelLayout& layout)
{
    // Also empties the genre lists, because drawGenreChips only appends to them. Without this they
    // would grow with each paint.
    r.hits.keyModeAreas.clear();
    r.hits.tempoPresetAreas.clear();
    r.hits.genreChipAreas.clear();
    r.hits.genreChipNames.clear();
    r.hits.clearFiltersArea = r.hits.favouritesToggleArea = {};
    const auto font = uiFont (12.0f);

    const int K = keyboardWidth (W);
    const int v = textWidth (font, TRANS ("Fav"));
    const int X = layout.keyboardX, Y = layout.keyboardY, TY = layout.tempoY;

    // Whole pixels per seventh: K = 240 gives 34 and a strip of 238 px. The mode chips are placed
    // from K, not from the strip, so they do not shift with the rounding.
    const int k = K / 7;
    const auto strip = RootKeyStrip::makeLayout (X, Y, 7 * k, 38);
    r.hits.keyboardArea = strip.bounds;
    RootKeyStrip::paint (g, strip, r.model.filters().keyFilter, r.model.legendHover().hoveredPianoKey, filterAccent, false, 10.0f, false);
    // Indexed by pitch class; pianoKeyAtPoint looks the keys up by that number.
    r.hits.pianoKeyAreas.assign (strip.keys.begin(), strip.keys.end());

    const int modeX = X + K + 10;
    // The filter value is the chip's index plus one (1 for "min", 2 for "maj", 0 for neither),
    // while the hover value is the plain index. Both chips are dimmed as long as no key is chosen.
    drawFilterChip (g, modeX, Y, 44, 17, "min", r.model.filters().keyModeFilter == 1, r.model.legendHover().hoveredKeyMode == 0, r.model.filters().keyFilter == -1, filterAccent, std::nullopt);
    drawFilterChip (g, modeX, Y + 20, 44, 17, "maj", r.model.filters().keyModeFilter == 2, r.model.legendHover().hoveredKeyMode == 1, r.model.filters().keyFilter == -1, filterAccent, std::nullopt);
    r.hits.keyModeAreas = { { modeX, Y, 44, 17 }, { modeX, Y + 20, 44, 17 } };

    int tx = layout.tempoX;
    // The text widths plus 24 and the 4 px steps below are part of the 126 px that panelLayout
    // reserves, so both places must change together.
    const int widths[3] = { textWidth (font, TRANS ("Slow")) + 24, textWidth (font, TRANS ("Mid")) + 24, textWidth (font, TRANS ("Fast")) + 24 };
    for (int t = 0; t < 3; ++t)
    {
        drawFilterChip (g, tx, TY, widths[t], 24, juce::translate (GalaxyVisibility::TEMPO_RANGES[t].name), r.model.filters().tempoFilter == t, r.model.legendHover().hoveredTempoPreset == t,
                        r.model.filters().tempoFilter >= 0 && r.model.filters().tempoFilter != t, filterAccent, std::nullopt);
        r.hits.tempoPresetAreas.push_back ({ tx, TY, widths[t], 24 });
        tx += widths[t] + 4;
    }
    // The loop above has just added three areas, so back() is valid here.
    const int E = r.hits.tempoPresetAreas.back().getRight();

    g.setColour (withAlpha (0xffffffff, 0x14));
    g.drawLine ((float) E + 7.0f, (float) TY + 3.0f, (float) E + 7.0f, (float) TY + 21.0f, 1.0f);

    const int F = E + 16;
    // The chip gets no text of its own, because drawFilterChip centres its text and the star needs
    // the left side. Star and label are drawn on top, dark when the chip is filled with yellow.
    drawFilterChip (g, F, TY, v + 30, 24, {}, r.model.filters().favouritesOnly, r.model.legendHover().favouritesToggleHovered, false, juce::Colour (0xffffd700), std::nullopt);
    drawStar (g, (float) F + 12.0f, (float) TY + 12.0f, r.model.filters().favouritesOnly,
              juce::Colour (r.model.filters().favouritesOnly ? 0xff222222 : r.model.legendHover().favouritesToggleHovered ? 0xffffd700 : 0xff888888));
    g.setFont (font);
    g.setColour (juce::Colour (r.model.filters().favouritesOnly ? 0xff222222 : r.model.legendHover().favouritesToggleHovered ? 0xffffffff : 0xcccccccc));
    g.drawText (TRANS ("Fav"), F + 20, TY, v + 2, 24, juce::Justification::centredLeft, true);
    r.hits.favouritesToggleArea = { F, TY, v + 30, 24 };

    int rightEdge = W - 10;
    // "Clear" appears for filters that it resets. A selected category alone does not bring it up,
    // since that click leaves the category as it is.
    if (r.model.filters().keyFilter >= 0 || r.model.filters().tempoFilter >= 0 || r.model.filters().favouritesOnly || r.model.filters().genreFilter.isNotEmpty())
    {
        drawFilterChip (g, W - 58, TY, 48, 24, TRANS ("Clear"), false, r.model.legendHover().clearFiltersHovered, false, filterAccent, std::nullopt);
        r.hits.clearFiltersArea = { W - 58, TY, 48, 24 };
        // Moves the count to the left of "Clear", with 8 px between them.
        rightEdge = W - 66;
    }
    // Unlike "Clear", the count appears for a selected category as well.
    if (r.model.filters().keyFilter >= 0 || r.model.filters().tempoFilter >= 0 || r.model.filters().typeFilter >= 0 || r.model.filters().favouritesOnly || r.model.filters().genreFilter.isNotEmpty())
    {
        const auto countFont = uiFont (11.0f);
        const auto text = "(" + juce::String (r.model.visiblePointCount()) + ")";
        const int c = textWidth (countFont, text);
        g.setFont (countFont);
        g.setColour (filterAccent);
        g.drawText (text, rightEdge - (c + 6), TY, c + 6, 24, juce::Justification::centredRight, true);
    }
}

void drawGenreChips (Canvas& r, juce::Graphics& g, int W, const std::vector<GenreRow>& rows, int y)
{
    // Runs on across the rows, so it equals the position in genreChipAreas and genreChipNames.
    // These two are appended in step, and a click uses the area's index to find the name.
    int index = 0;
    for (const auto& row : rows)
    {
        int x = (W - row.width) / 2;
        for (const auto& [name, width] : row.chips)
        {
            const bool selected = r.model.filters().genreFilter == name;
            // Stays empty for a genre without a colour in the model; the chip then centres its
            // text over the full width.
            std::optional<juce::Colour> dot;
            if (const auto it = r.model.genreColours().find (name); it != r.model.genreColours().end())
                dot = it->second;
            drawFilterChip (g, x, y, width, 22, name, selected, index == r.model.legendHover().hoveredGenreChip, ! selected && r.model.filters().genreFilter.isNotEmpty(), filterAccent,
                            dot);
            r.hits.genreChipAreas.push_back ({ x, y, width, 22 });
            r.hits.genreChipNames.push_back (name);
            x += width + 4;
            ++index;
        }
        // A 22 px chip plus a 4 px gap, the same 26 px per row that panelLayout adds to the
        // height.
        y += 26;
    }
}

// Shown only while category 0 is selected. It can cover parts of the second row, so it is painted
// last, and the hit tests ask for it before anything else.
void drawDrumKindList (Canvas& r, juce::Graphics& g)
{
    // Emptied before the early return, so a list that is no longer shown leaves no clickable rows
    // behind.
    r.hits.drumKindAreas.clear();
    if (r.model.filters().typeFilter != 0 || r.hits.legendRowAreas.empty())
        return;
    const auto anchor = r.hits.legendRowAreas.front();
    const int x0 = anchor.getX(), y0 = anchor.getY(), h0 = anchor.getHeight();
    const auto font = uiFont (11.5f);
    int M = 0;
    for (const auto& item : DRUM_SUB_ITEMS)
        M = juce::jmax (M, textWidth (font, juce::translate (item.name)));
    // 132 px are six rows of 20 with 6 px above and below, so another drum kind in the table needs
    // a taller box. The width is the widest name plus 36: 20 px before the text, 8 px of slack and
    // 8 px after it.
    const juce::Rectangle<float> box ((float) x0, (float) (y0 + h0 + 2), (float) (M + 36), 132.0f);
    g.setColour (juce::Colour (0xee222222));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colour (0x33ffffff));
    g.drawRoundedRectangle (box, 6.0f, 1.0f);
    g.setFont (font);
    const bool anySelected = r.model.filters().drumKindFilter >= 0;
    for (int j = 0; j < (int) DRUM_SUB_ITEMS.size(); ++j)
    {
        const int y = y0 + h0 + 8 + 20 * j;
        g.setColour (withAlpha (r.drumKindColours[(size_t) j], anySelected && j != r.model.filters().drumKindFilter ? 0x4c : 0xff));
        g.fillEllipse ((float) x0 + 6.0f, (float) y + 5.0f, 8.0f, 8.0f);
        if (j == r.model.filters().drumKindFilter)
        {
            g.setColour (withAlpha (0xffffffff, 0xcc));
            g.drawEllipse ((float) x0 + 5.0f, (float) y + 4.0f, 10.0f, 10.0f, 1.5f);
            g.setColour (withAlpha (0xffffffff, 0xe6));
        }
        else
            g.setColour (withAlpha (j == r.model.legendHover().hoveredDrumKind ? 0xffffffff : 0xffe0e0e0, anySelected ? 0x4c : 0xe6));
        g.drawText (juce::translate (DRUM_SUB_ITEMS[(size_t) j].name), juce::Rectangle<float> ((float) x0 + 20.0f, (float) y, (float) M + 8.0f, 20.0f),
                    juce::Justification::centredLeft, true);
        r.hits.drumKindAreas.push_back ({ x0, y, M + 36, 20 });
    }
}
} // namespace

// Cuts off the fraction, so 41.8 becomes 41. A text box of exactly this width can be too narrow
// and make drawText shorten the text, so callers add a few pixels.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) font.getStringWidthFloat (text);
}

// Returns the text with the width to reserve for it, which the caller uses to place the count
// behind the name.
FittedName fitScopeName (const juce::Font& font, const juce::String& name, int room)
{
    if (room <= 0)
        return {};
    const int n = textWidth (font, name);
    if (n <= room)
        return { name, n };
    const juce::String dots ("...");
    const int e = textWidth (font, dots);
    // With at most 8 px beyond the dots the whole name goes back with the room as its width, and
    // the caller's drawText, which may use an ellipsis, cuts it.
    if (room <= e + 8)
        return { name, room };
    if (name.length() < 2)
        return { dots, e };
    // Keeps k characters from each end and tries the longest first. "Strawberry" is tried as
    // "Straw...berry", then "Stra...erry", then "Str...rry", until one fits.
    for (int k = name.length() / 2; k >= 1; --k)
    {
        const auto candidate = name.substring (0, k) + dots + name.substring (name.length() - k);
        if (const int w = textWidth (font, candidate); w <= room)
            return { candidate, w };
    }
    // Not even one character on each side fits.
    return { dots, e };
}

// Fills each row in the given order and starts a new one when the next chip would pass maxWidth.
// With maxWidth 300 and chips of 120, 100 and 80 the first row ends at 224, because 224 + 4 + 80 =
// 308 is too wide.
std::vector<GenreRow> packGenreRows (const juce::Font& font, const std::vector<juce::String>& genres, int maxWidth)
{
    std::vector<GenreRow> rows;
    GenreRow row;
    for (const auto& name : genres)
    {
        // The 30 px cover the 16 px before the text of a chip with a dot, the 8 px after it and 6
        // px of slack.
        const int chip = textWidth (font, name) + 30;
        // An empty row takes its first chip whatever its width, so a very long genre name gets a
        // row of its own that can be wider than maxWidth.
        if (! row.chips.empty() && row.width + 4 + chip > maxWidth)
        {
            rows.push_back (std::move (row));
            // Moving the row out leaves its width number in place, so it has to be reset before
            // the next chip is added.
            row = {};
        }
        row.width += chip + (row.chips.empty() ? 0 : 4);
        row.chips.emplace_back (name, chip);
    }
    if (! row.chips.empty())
        rows.push_back (std::move (row));
    return rows;
}

// Selected wins over hovered, and hovered over dimmed: a selected chip looks the same under the
// pointer, and a dimmed one lights up on hover.
void drawFilterChip (juce::Graphics& g, int x, int y, int w, int h, const juce::String& text, bool selected, bool hovered, bool dimmed,
                     juce::Colour accent, std::optional<juce::Colour> dot)
{
    const juce::Rectangle<float> chip ((float) x, (float) y, (float) w, (float) h);
    juce::Colour textColour = juce::Colours::white;
    if (selected)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (chip, 4.0f);
    }
    else
    {
        g.setColour (withAlpha (0xffffffff, hovered ? 0x33 : 0x14));
        // Half a pixel inwards, so the 1 px line falls on whole pixels and stays inside the chip.
        g.drawRoundedRectangle (chip.reduced (0.5f), 4.0f, 1.0f);
        if (hovered)
        {
            g.setColour (withAlpha (0xffffffff, 0x0d));
            g.fillRoundedRectangle (chip, 4.0f);
        }
        else
            textColour = juce::Colour (dimmed ? 0x59cccccc : 0xcccccccc);
    }
    // The font follows the chip's height: 24 px gives 11.5, 22 px gives 10.6, and 17 px would give
    // 8.2 and is raised to 10.
    g.setFont (uiFont (juce::jmax (0.48f * (float) h, 10.0f)));
    juce::Rectangle<int> textBox (x + 4, y, w - 8, h);
    if (dot.has_value())
    {
        g.setColour (*dot);
        g.fillEllipse ((float) x + 6.0f, (float) y + (float) (h - 7) / 2.0f, 7.0f, 7.0f);
        textBox = { x + 16, y, w - 24, h };
    }
    g.setColour (textColour);
    g.drawText (text, textBox, juce::Justification::centred, true);
}

void draw (const GalaxyModel& model, GalaxyLegendHits& hits, juce::Graphics& g, int W, int H, const Colours& categoryColours,
           const DrumKindColours& drumKindColours)
{
    Canvas r { model, hits, W, H, categoryColours, drumKindColours };
    g.setColour (juce::Colour (panelFill));
    g.fillRect (0, H - 36, W, 36);
    if (r.model.scopeChip().visible && r.model.scopeChip().enabled)
        drawScopeChip (r, g, W, H);
    else
        drawBottomBarCount (r, g, W, H);

    drawFiltersButton (r, g);

    if (! r.model.filterPanelVisible())
    {
        // Nothing of the panel is on screen now, so its areas are emptied and neither hover nor
        // click can reach items of an earlier paint. The areas of the button and the scope chip
        // were set just above and stay.
        r.hits.legendRowAreas.clear();
        r.hits.drumKindAreas.clear();
        r.hits.pianoKeyAreas.clear();
        r.hits.keyModeAreas.clear();
        r.hits.tempoPresetAreas.clear();
        r.hits.genreChipAreas.clear();
        r.hits.genreChipNames.clear();
        r.hits.keyboardArea = r.hits.clearFiltersArea = r.hits.favouritesToggleArea = {};
        return;
    }

    // The font and the width have to match those in panelHeight, or the height it reports would
    // differ from the one painted here.
    const auto rows = packGenreRows (uiFont (11.0f), r.model.allGenres(), W - 20);
    const auto layout = panelLayout (W, (int) rows.size());
    g.setColour (juce::Colour (panelFill));
    g.fillRect (0, 0, W, layout.height);

    drawCategoryRow (r, g, layout);
    drawSecondRow (r, g, W, layout);
    drawGenreChips (r, g, W, rows, layout.genreY);
    drawDrumKindList (r, g);
}

PanelLayout panelLayout (int W, int genreRows)
{
    PanelLayout layout;
    // Categories: one line centred within x 120 .. W when it fits at the smallest size,
    // else lines as full as fit, the first right of the "Filters" button.
    const int available = W - 130;
    // The available width is W less 120 px for the button's corner and 10 px at the right.
    layout.categoryFontSize = categoryFontSize (available);
    const auto font = uiFont (layout.categoryFontSize);
    int total = -10;
    for (const auto& item : LEGEND_ITEMS)
        total += textWidth (font, juce::translate (item.name)) + 23;
    if (total <= available || W < 160)
    {
        // Shares the unused width among the eight gaps between nine items. At W = 800 with total =
        // 600 this is 70 / 8 = 8, and the first item starts at (800 - 674 + 120) / 2 = 123. Below
        // W = 160 the line is kept whole even if it does not fit.
        layout.categorySpare = juce::jmax (0, available - total) / 8;
        int x = juce::jmax (120, (W - (total + 10 + 8 * layout.categorySpare) + 120) / 2);
        for (const auto& item : LEGEND_ITEMS)
        {
            layout.categoryOrigins.push_back ({ x, 8 });
            x += textWidth (font, juce::translate (item.name)) + 23 + layout.categorySpare;
        }
    }
    else
    {
        int x = 120, top = 8;
        for (const auto& item : LEGEND_ITEMS)
        {
            const int itemWidth = textWidth (font, juce::translate (item.name)) + 23;
            // The item's trailing 10 px gap may pass the margin, its text may not. The second
            // condition leaves an item alone that already starts a line, so one that is too wide
            // cannot leave an empty line behind.
            if (x + itemWidth - 10 > W - 10 && x > (top == 8 ? 120 : 10))
            {
                x = 10;
                top += 22;
            }
            layout.categoryOrigins.push_back ({ x, top });
            x += itemWidth;
        }
        // 22 px for each line after the first; everything below moves down by this amount.
        layout.categoryExtra = top - 8;
    }

    // Keyboard and modes, then tempo presets, separator and favourites.
    const int dy = layout.categoryExtra;
    const auto chipFont = uiFont (12.0f);
    const int K = keyboardWidth (W);
    // The 126 px are three chip paddings of 24, two gaps of 4, the 16 px around the separator and
    // the 30 px beside "Fav". drawSecondRow places the chips with the same numbers and font size.
    const int presets = textWidth (chipFont, TRANS ("Slow")) + textWidth (chipFont, TRANS ("Mid")) + textWidth (chipFont, TRANS ("Fast")) + textWidth (chipFont, TRANS ("Fav")) + 126;
    // With one category line this row still lies beside the button and must start right of it.
    // After a wrap it starts at y = 54 or lower, under the button's edge at 34, and can use the
    // full width.
    const int left = dy > 0 ? 10 : 120;
    // The 84 px after the keyboard are a 10 px gap, the 44 px mode chips and 30 px before the
    // tempo presets.
    const int rowWidth = K + 84 + presets;
    layout.keyboardY = 32 + dy;
    if (juce::jmax (left, (W - rowWidth) / 2) + rowWidth <= W - 10 || W < 160)
    {
        layout.keyboardX = juce::jmax (left, (W - rowWidth) / 2);
        layout.tempoX = layout.keyboardX + K + 84;
        // Centres the 24 px chips on the 38 px keyboard: 39 + 12 and 32 + 19 are both 51.
        layout.tempoY = 39 + dy;
    }
    else
    {
        // Left-aligned, so the count and "Clear" at the right end stay clear of the chips.
        layout.secondRowWrapped = true;
        layout.keyboardX = left;
        layout.tempoX = 10;
        layout.tempoY = 39 + dy + 40;
    }
    const int extra = dy + (layout.secondRowWrapped ? 40 : 0);
    layout.genreY = 75 + extra;
    // With one wrapped category line, a wrapped second row and two genre rows, extra is 22 + 40 =
    // 62, so the genres start at 137 and the panel is 189 px high.
    layout.height = 75 + extra + 26 * genreRows;
    return layout;
}

// Computed from the model and the width, not from the recorded areas, so it is right even before
// the open panel was first painted.
int panelHeight (const GalaxyModel& model, int W)
{
    if (! model.filterPanelVisible())
        return 0;
    return panelLayout (W, (int) packGenreRows (uiFont (11.0f), model.allGenres(), W - 20).size()).height;
}
} // namespace GalaxyLegend
