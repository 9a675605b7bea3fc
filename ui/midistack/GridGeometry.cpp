/*
 * Computes where each part of the grid lies from the component's width and height alone, so
 * painting and hit testing can use the same rectangles. Heights are handed out from the top:
 * toolbar, column heads, then four rows; widths go to the row header first and then to four
 * columns. Row headers are split into bands and cells into corner controls. An empty rectangle
 * means that a part is not there at this size, and callers must accept that.
 */
#include "ui/midistack/GridGeometry.h"

#include <algorithm>
#include <cmath>

int GridGeometry::textWidth (const juce::Font& font, const juce::String& text)
{
    // Rounded up, so that a box of this width does not cut the last fraction of a pixel.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

namespace
{
bool validIndex (int i) noexcept { return i >= 0 && i < 4; }
} // namespace

// The toolbar takes its 34 pixels first, the heads get up to 30 of what is left, and the rows get
// the remainder. At a height of 400 that is 34, 30 and 328.
int GridGeometry::toolbarH() const noexcept { return std::min (34, std::max (0, height - 8)); }
int GridGeometry::headH() const noexcept { return std::min (30, std::max (0, height - 8) - toolbarH()); }
int GridGeometry::rowsRest() const noexcept { return std::max (0, height - 8) - toolbarH() - headH(); }
// The 6 pixels are the three gaps between four rows: 328 gives rows of 80. At 86 the division
// gives exactly 20, and below that rows stay at 20 and may run past the bottom.
int GridGeometry::rowH() const noexcept { return rowsRest() >= 86 ? (rowsRest() - 6) / 4 : 20; }
int GridGeometry::rowY (int r) const noexcept { return 4 + toolbarH() + headH() + r * rowStep(); }
int GridGeometry::headerW() const noexcept { return std::min (178, std::max (0, width - 16)); }
int GridGeometry::colsW() const noexcept { return std::max (0, width - 16) - headerW(); }
// At a width of 640 the header takes 178 of 624, which leaves 446 and columns of 110. They start
// at 186, 298, 410 and 522, and the last ends at 632, 8 short of the edge.
int GridGeometry::colW() const noexcept { return (colsW() - 6) / 4; }
int GridGeometry::colX (int c) const noexcept { return headerW() + 8 + c * (colW() + 2); }

juce::Rectangle<int> GridGeometry::rowHeader (int r) const
{
    if (! validIndex (r))
        return {};
    return { 8, rowY (r), 178, rowH() };
}

juce::Rectangle<int> GridGeometry::cell (int r, int c) const
{
    if (! validIndex (r) || ! validIndex (c))
        return {};
    return { colX (c), rowY (r), colW(), rowH() };
}

// Below 10 pixels for all columns a column comes out at zero or less; 10 gives a width of 1.
bool GridGeometry::cellDrawable() const noexcept { return colsW() >= 10 && rowH() > 0; }
bool GridGeometry::compact() const noexcept { return colW() < 56 || rowH() < 40; }
bool GridGeometry::large() const noexcept { return roomy() && colW() >= 80 && rowH() >= 56; }

int GridGeometry::iconSize() const noexcept
{
    const int m = std::min (rowH(), colW());
    // Both sides of the step agree: at 64 a quarter is 16 again, and the icon stops growing at
    // 104.
    return m < 64 ? 16 : std::min (26, m / 4);
}

// Shares out the header's height by priority: the name band, the bottom band, the target line, a
// gap of up to 2, then the detail line. A row of 80 has 68 inside: 20, 20, 20 and 2 leave 6, too
// few for a detail line, which needs a row of at least 88. A row of 20 has 8, all of it for the
// name band.
GridGeometry::RowBands GridGeometry::rowBands (int r) const
{
    RowBands b;
    const auto header = rowHeader (r);
    b.top = header.getY() + 6;
    b.inner = std::max (0, header.getHeight() - 12);
    b.b1 = std::min (20, b.inner);
    b.b2 = std::min (20, b.inner - b.b1);
    const int d2 = b.inner - b.b1 - b.b2;
    b.targetLine = d2 > 0;
    if (b.targetLine)
    {
        b.b3 = std::min (20, d2);
        b.g = std::min (2, d2 - b.b3);
        const int d4 = d2 - b.b3 - b.g;
        b.detailLine = d4 >= 14;
        if (b.detailLine)
            b.b4 = std::min (20, d4);
    }
    return b;
}

juce::Rectangle<int> GridGeometry::rowMuteBounds (int r) const
{
    if (! validIndex (r))
        return {};
    const auto b = rowBands (r);
    return { 130, b.top, 24, b.b1 };
}

juce::Rectangle<int> GridGeometry::rowSoloBounds (int r) const
{
    if (! validIndex (r))
        return {};
    const auto b = rowBands (r);
    return { 158, b.top, 24, b.b1 };
}

juce::Rectangle<int> GridGeometry::rowVariationsTileBounds (int r) const
{
    if (! validIndex (r))
        return {};
    // The bottom band's right end: in a row too low for its 10-point text below the mute
    // and solo segments there is no tile, rather than one over them.
    const auto b = rowBands (r);
    // The second band reaches 14 in a row of 46: 34 inside, less 20 for the name band.
    if (b.b2 < 14)
        return {};
    return { 130, b.top + b.inner - b.b2, 52, b.b2 };
}

juce::Rectangle<int> GridGeometry::chordFitPillBounds (int r, bool stackChordFitOn) const
{
    if (! validIndex (r) || ! stackChordFitOn)
        return {};
    // The bottom band's left end, kept off the row's name above it as the tile is.
    const auto b = rowBands (r);
    if (b.b2 < 14)
        return {};
    const int t = b.top + b.inner - b.b2;
    return { 22, t + (b.b2 - 18) / 2, 68, 18 };
}

juce::Rectangle<int> GridGeometry::rowTargetBounds (int r) const
{
    if (! validIndex (r))
        return {};
    const auto b = rowBands (r);
    // A line thinner than a pixel is no line.
    if (! b.targetLine || b.b3 < 3)
        return {};
    // One pixel is kept free above and below the line, hence the height of 2 less than the band.
    return { 22, b.top + 1 + b.b1, 160, std::max (b.b3, 2) - 2 };
}

std::vector<GridGeometry::OutSeg> GridGeometry::rowOutputSegments (int r, bool receiverOffered) const
{
    std::vector<OutSeg> segments;
    const auto t = rowTargetBounds (r);
    if (t.isEmpty())
        return segments;
    // The order here is the order from left to right; the numbers travel with the segments, so
    // callers need not rely on position.
    const std::vector<int> kinds = receiverOffered ? std::vector<int> { 1, 0, 2 } : std::vector<int> { 1, 0 };
    const int n = (int) kinds.size();
    for (int i = 0; i < n; ++i)
    {
        // Each edge is computed from the full width, so neighbours share it and the rounding
        // leaves no gap: three segments of 160 are 53, 53 and 54 wide.
        const int x0 = t.getX() + i * t.getWidth() / n;
        const int x1 = t.getX() + (i + 1) * t.getWidth() / n;
        segments.push_back ({ kinds[(size_t) i], { x0, t.getY(), x1 - x0, t.getHeight() } });
    }
    return segments;
}

juce::Rectangle<int> GridGeometry::rowTargetDetailBounds (int r) const
{
    if (! validIndex (r))
        return {};
    const auto b = rowBands (r);
    if (! b.detailLine)
        return {};
    return { 22, b.top + 1 + b.b1 + b.b3 + b.g, 160, b.b4 - 2 };
}

// Shares one rectangle with the receiver detail. The two conditions exclude each other, and on the
// synth neither applies.
juce::Rectangle<int> GridGeometry::rowChannelReadoutBounds (int r, RowOutput output) const
{
    if (output.onSynth || output.receiverRouted)
        return {};
    return rowTargetDetailBounds (r);
}

juce::Rectangle<int> GridGeometry::rowReceiverDetailBounds (int r, RowOutput output) const
{
    if (output.onSynth || ! output.receiverRouted)
        return {};
    return rowTargetDetailBounds (r);
}

juce::Rectangle<int> GridGeometry::rowTrashButtonBounds (int r, RowOutput output) const
{
    if (! validIndex (r))
        return {};
    const auto b = rowBands (r);
    // Without a target line the button goes under the name band, the lowest line left.
    int low = b.top + b.b1;
    auto lower = [&low] (juce::Rectangle<int> rect)
    {
        if (! rect.isEmpty())
            low = std::max (low, rect.getBottom());
    };
    // Whatever the output, one of these three calls yields the detail line if the row has one, so
    // the button goes beneath it.
    if (! rowTargetBounds (r).isEmpty())
    {
        low = rowTargetBounds (r).getBottom();
        if (output.onSynth)
            lower (rowTargetDetailBounds (r));
        lower (rowChannelReadoutBounds (r, output));
        lower (rowReceiverDetailBounds (r, output));
    }
    // The 24 are the gap of 6 and the button's 18; 2 more pixels must stay free above the bottom
    // band, or there is no button.
    if (low + 24 > b.bottomBandTop() - 2)
        return {};
    return { 158, low + 6, 18, 18 };
}

int GridGeometry::cornerBarH() const noexcept { return std::min (28, std::max (0, height - 8) - toolbarH()); }
// Centres the bar on the column heads: with full heights it starts at 39, 1 pixel below their top.
int GridGeometry::cornerBarY() const noexcept { return 4 + toolbarH() + (headH() - cornerBarH()) / 2; }

juce::Rectangle<int> GridGeometry::gridTrashButtonBounds() const { return { 46, cornerBarY(), 34, cornerBarH() }; }

juce::Rectangle<int> GridGeometry::cellIfDrawable (int r, int c) const
{
    if (! cellDrawable())
        return {};
    return cell (r, c);
}

juce::Rectangle<int> GridGeometry::cellPlayButtonBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty())
        return {};
    const int s = compact() ? 16 : iconSize();
    return { a.getX() + 3, a.getY() + 3, s, s };
}

juce::Rectangle<int> GridGeometry::cellDragHandleBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty() || compact())
        return {};
    const int s = iconSize();
    return { a.getRight() - s - 3, a.getY() + 3, s, s };
}

juce::Rectangle<int> GridGeometry::cellDeleteButtonBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty() || compact())
        return {};
    const int s = iconSize();
    // In a large cell the button moves up by 18 for the bottom bar and keeps its distance of 3
    // from it.
    return { a.getRight() - s - 3, a.getBottom() - s - (large() ? 21 : 3), s, s };
}

juce::Rectangle<int> GridGeometry::cellMagnifierBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty())
        return {};
    // A compact cell has no delete button, so the magnifier takes the bottom right corner, clear
    // of the play button at the top left.
    if (compact())
        return { a.getRight() - 19, a.getBottom() - 19, 16, 16 };
    const int s = iconSize();
    return { a.getX() + 3, a.getBottom() - s - (large() ? 21 : 3), s, s };
}

juce::Rectangle<int> GridGeometry::cellBottomBarBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty() || ! large())
        return {};
    return { a.getX(), a.getBottom() - 18, a.getWidth(), 18 };
}

juce::Rectangle<int> GridGeometry::cellOctaveDownBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty() || ! large())
        return {};
    // The two octave buttons touch: this one ends at 38, where the other begins.
    return { a.getX() + 24, a.getBottom() - 17, 14, 16 };
}

juce::Rectangle<int> GridGeometry::cellOctaveUpBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty() || ! large())
        return {};
    return { a.getX() + 38, a.getBottom() - 17, 14, 16 };
}

juce::Rectangle<int> GridGeometry::cellSimilarButtonBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty() || ! large())
        return {};
    return { a.getRight() - 20, a.getBottom() - 16, 16, 14 };
}

juce::Rectangle<int> GridGeometry::cellKeyShiftToggleBounds (int r, int c, bool keyShiftOn, int cellState) const
{
    const auto a = cellIfDrawable (r, c);
    // Row 0 has no toggle, whatever the other conditions say.
    if (a.isEmpty() || ! large() || r == 0 || colW() < 100 || ! keyShiftOn || cellState != 1)
        return {};
    // Both widths end 4 pixels short of the similar button. At a column width of 118 the wide form
    // ends at 94 and that button starts at 98; at 100 the narrow form ends at 76 and it starts at
    // 80.
    return { a.getX() + 56, a.getBottom() - 17, colW() >= 118 ? 38 : 20, 16 };
}

juce::Rectangle<int> GridGeometry::suggestionCycleBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    const int m = std::min (rowH(), colW());
    if (a.isEmpty() || m <= 12)
        return {};
    // Leaves 6 pixels on either side in the smaller direction until the full 40 is reached at 52.
    const int k = m < 52 ? m - 12 : 40;
    return { a.getX() + a.getWidth() / 2 - k / 2, a.getY() + a.getHeight() / 2 - k / 2, k, k };
}

juce::Rectangle<int> GridGeometry::suggestionDeleteBounds (int r, int c) const
{
    const auto a = cellIfDrawable (r, c);
    if (a.isEmpty() || compact())
        return {};
    const int s = iconSize();
    // Centred under the drag handle: with icons of 16 both have their middle 11 pixels from the
    // right edge. The lower end stays 18 above the cell's bottom, the height of the bottom bar.
    return { a.getRight() - 13 - s + s / 2, a.getBottom() - 38, 20, 20 };
}

std::pair<int, int> GridGeometry::cellAt (juce::Point<int> p) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (cell (r, c).contains (p))
                return { r, c };
    // Points in the gaps between cells end up here too, so callers must test the row before using
    // it.
    return { -1, -1 };
}

juce::Rectangle<int> GridGeometry::columnHeadBounds (int c) const
{
    if (! validIndex (c))
        return {};
    int w = colW();
    if (fillButtonsShown())
        w = colW() < 24 ? colW() : colW() - 24;
    return { colX (c), toolbarH() + 6, w, 26 };
}

juce::Rectangle<int> GridGeometry::columnFillBounds (int c) const
{
    if (! validIndex (c) || ! fillButtonsShown())
        return {};
    return { colX (c) + colW() - 22, toolbarH() + 6, 20, 26 };
}

juce::Rectangle<int> GridGeometry::columnPlayArea (int c) const
{
    if (! validIndex (c))
        return {};
    // A full-height target around the drawn head. From a column width of 24 it ends where the fill
    // area begins: at 110 it is 86 wide and the fill area starts at 86.
    const int w = fillButtonsShown() && colW() >= 24 ? colW() - 24 : colW();
    return { colX (c), toolbarH() + 4, w, 30 };
}

juce::Rectangle<int> GridGeometry::columnFillArea (int c) const
{
    if (! validIndex (c) || ! fillButtonsShown())
        return {};
    return { colX (c) + colW() - 24, toolbarH() + 4, 24, 30 };
}

juce::Rectangle<int> GridGeometry::rowLabelArea (int r) const
{
    if (! validIndex (r))
        return {};
    const auto b = rowBands (r);
    // Reaches to 182, so it lies under the mute and solo segments as well.
    return { 22, b.top, 160, b.b1 };
}

// Tests the parts in a fixed order and returns the first hit. In a column narrower than 24 the
// play and fill areas overlap, and play wins because it is asked first.
GridGeometry::LearnTarget GridGeometry::learnTargetAt (juce::Point<int> p) const
{
    if (stopAllButtonBounds().contains (p))
        return { 5, -1, -1 };
    for (int c = 0; c < 4; ++c)
    {
        if (columnPlayArea (c).contains (p))
            return { 1, -1, c };
        if (columnFillArea (c).contains (p))
            return { 4, -1, c };
    }
    // The mute segments start at 130, so points further left can skip the rows.
    if (p.x >= 130)
        for (int r = 0; r < 4; ++r)
        {
            if (rowMuteBounds (r).contains (p))
                return { 2, r, -1 };
            if (rowSoloBounds (r).contains (p))
                return { 3, r, -1 };
        }
    const auto [r, c] = cellAt (p);
    if (r >= 0)
        return { 0, r, c };
    return {};
}
