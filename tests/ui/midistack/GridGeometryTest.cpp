/*
 * Builds GridGeometry from a width and a height alone and checks the rectangles, cell hits and
 * size classes it returns; no component is involved. The expected numbers follow one layout: colW
 * is (width - 200) / 4 and rowH is (height - 78) / 4, both rounded down, with rowH never under 20
 * in the sizes tried. Cells start at (186, 68) with 2 px between them. Several tests turn these
 * formulas round to reach a wanted colW or rowH and assert it first, so a changed margin fails
 * there before the control checks.
 */
#include "ui/midistack/GridGeometry.h"

#include <gtest/gtest.h>

namespace
{
struct SizeCase
{
    int w, h;
    int rowH, colW;
    bool compact, large;
    bool fillButtons;
};

TEST (GridGeometry, SizesGiveRowsColumnsAndControlClasses)
{
    // 400 px of height gives 322 / 4 = 80.5, so rows of 80. Widths 456 and 455 lie on either side
    // of the fill button limit, at columns of 64 and 63 px. At height 72 nothing is left for the
    // rows, and the 20 px minimum alone makes the grid compact, however wide the columns are.
    const SizeCase cases[] = {
        { 800, 400, 80, 150, false, true, true },
        { 800, 600, 130, 150, false, true, true },
        { 600, 300, 55, 100, false, false, true },
        { 456, 200, 30, 64, true, false, true },
        { 455, 200, 30, 63, true, false, false },
        { 800, 72, 20, 150, true, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        const GridGeometry g (c.w, c.h);
        EXPECT_EQ (g.rowH(), c.rowH);
        EXPECT_EQ (g.colW(), c.colW);
        EXPECT_EQ (g.compact(), c.compact);
        EXPECT_EQ (g.large(), c.large);
        EXPECT_EQ (g.fillButtonsShown(), c.fillButtons);
    }
}

TEST (GridGeometry, CellRectanglesAndHitsLeaveTheGapsEmpty)
{
    const GridGeometry g (800, 400);
    EXPECT_EQ (g.cell (0, 0), juce::Rectangle<int> (186, 68, 150, 80));
    // Column 0 covers x 186 to 335, so 337 is in the gap and 338 starts column 1. In the same way
    // row 0 ends at y 147 and row 1 starts at 150. A point in a gap gives (-1, -1).
    EXPECT_EQ (g.cellAt ({ 200, 100 }), std::make_pair (0, 0));
    EXPECT_EQ (g.cellAt ({ 337, 100 }), std::make_pair (-1, -1));
    EXPECT_EQ (g.cellAt ({ 338, 100 }), std::make_pair (0, 1));
    EXPECT_EQ (g.cellAt ({ 200, 149 }), std::make_pair (-1, -1));
    EXPECT_EQ (g.cellAt ({ 200, 150 }), std::make_pair (1, 0));
    // Row 4 does not exist; the answer is an empty rectangle.
    EXPECT_TRUE (g.cell (4, 0).isEmpty());

    // H 72 leaves no rows area: rows of 20 px every 22 px below the head row.
    const GridGeometry flat (800, 72);
    EXPECT_EQ (flat.rowY (0), 68);
    EXPECT_EQ (flat.rowY (3), 68 + 66);
}

TEST (GridGeometry, RowsAreaBelow86GivesTwentyPixelRows)
{
    // rowsRest = H - 8 - 64
    EXPECT_EQ (GridGeometry (800, 72 + 85).rowH(), 20);
    // 86 is the first height at which the division itself gives 20: (86 - 6) / 4. With 85 it gives
    // 19, which is raised to 20, and 90 gives 84 / 4 = 21.
    EXPECT_EQ (GridGeometry (800, 72 + 86).rowH(), 20);
    EXPECT_EQ (GridGeometry (800, 72 + 90).rowH(), 21);
}

TEST (GridGeometry, CellControlsFollowTheSizeClass)
{
    // colW 55: compact, 16 px play button and no drag handle.
    const GridGeometry narrow (16 + 178 + 6 + 4 * 55, 400);
    ASSERT_EQ (narrow.colW(), 55);
    EXPECT_EQ (narrow.cellPlayButtonBounds (0, 0).getWidth(), 16);
    EXPECT_TRUE (narrow.cellDragHandleBounds (0, 0).isEmpty());
    EXPECT_FALSE (narrow.cellMagnifierBounds (0, 0).isEmpty());

    // One pixel more of column width than above brings the drag handle back. There is no bottom
    // bar at this size, so the delete button sits 3 px above the cell's edge.
    const GridGeometry roomy (16 + 178 + 6 + 4 * 56, 72 + 6 + 4 * 40);
    ASSERT_EQ (roomy.colW(), 56);
    ASSERT_EQ (roomy.rowH(), 40);
    EXPECT_FALSE (roomy.cellDragHandleBounds (0, 0).isEmpty());
    EXPECT_TRUE (roomy.cellBottomBarBounds (0, 0).isEmpty());
    const auto c = roomy.cell (0, 0);
    EXPECT_EQ (roomy.cellDeleteButtonBounds (0, 0).getBottom(), c.getBottom() - 3);

    // The bottom bar takes 18 px, so the delete button and the magnifier move up by it and keep
    // their 3 px: 18 + 3 = 21.
    const GridGeometry large (16 + 178 + 6 + 4 * 80, 72 + 6 + 4 * 56);
    ASSERT_TRUE (large.large());
    const auto l = large.cell (1, 1);
    EXPECT_EQ (large.cellBottomBarBounds (1, 1), juce::Rectangle<int> (l.getX(), l.getBottom() - 18, 80, 18));
    EXPECT_EQ (large.cellOctaveDownBounds (1, 1).getX(), l.getX() + 24);
    EXPECT_EQ (large.cellOctaveUpBounds (1, 1).getX(), l.getX() + 38);
    EXPECT_FALSE (large.cellSimilarButtonBounds (1, 1).isEmpty());
    const int s = large.iconSize();
    EXPECT_EQ (large.cellDeleteButtonBounds (1, 1).getBottom(), l.getBottom() - 21);
    EXPECT_EQ (large.cellMagnifierBounds (1, 1), juce::Rectangle<int> (l.getX() + 3, l.getBottom() - s - 21, s, s));
}

TEST (GridGeometry, KeyShiftToggleOnlyForLoadedMelodicCells)
{
    const GridGeometry g (800, 400); // colW 150, large
    EXPECT_EQ (g.cellKeyShiftToggleBounds (1, 0, true, 1).getWidth(), 38);
    // Row 0 gets no toggle even for a loaded cell that would have one in row 1.
    EXPECT_TRUE (g.cellKeyShiftToggleBounds (0, 0, true, 1).isEmpty());
    EXPECT_TRUE (g.cellKeyShiftToggleBounds (1, 0, false, 1).isEmpty());
    EXPECT_TRUE (g.cellKeyShiftToggleBounds (1, 0, true, 2).isEmpty());
    EXPECT_TRUE (g.cellKeyShiftToggleBounds (1, 0, true, 3).isEmpty());
}

TEST (GridGeometry, RowHeaderTargetAndDetailLines)
{
    // Turns the row formula round: rowH 80 needs a height of 78 + 320 = 398.
    auto withRowH = [] (int rowH) { return GridGeometry (800, 8 + 64 + 6 + 4 * rowH); };
    struct Case { int rowH; int targetH; int detailH; };
    // -1 stands for an empty rectangle. The target line appears at rowH 55 with 1 px and is capped
    // at 18. The detail line goes from nothing at 87 straight to 12 px at 88.
    const Case cases[] = { { 53, -1, -1 }, { 54, -1, -1 }, { 55, 1, -1 }, { 74, 18, -1 },
                           { 87, 18, -1 }, { 88, 18, 12 }, { 94, 18, 18 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rowH);
        const auto g = withRowH (c.rowH);
        ASSERT_EQ (g.rowH(), c.rowH);
        const auto target = g.rowTargetBounds (1);
        const auto detail = g.rowTargetDetailBounds (1);
        EXPECT_EQ (target.isEmpty() ? -1 : target.getHeight(), c.targetH);
        EXPECT_EQ (detail.isEmpty() ? -1 : detail.getHeight(), c.detailH);
        // The output segments live on the target line, so a row too low for that line has none.
        // Passing true adds a third segment, as checked below.
        EXPECT_EQ (g.rowOutputSegments (1, false).size(), c.targetH > 0 ? 2u : 0u);
    }

    const auto g = withRowH (80);
    const auto segments = g.rowOutputSegments (0, true);
    ASSERT_EQ (segments.size(), 3u);
    EXPECT_EQ (segments[0].kind, 1);
    EXPECT_EQ (segments[1].kind, 0);
    EXPECT_EQ (segments[2].kind, 2);
    EXPECT_EQ (segments[0].bounds.getX(), 22);
    EXPECT_EQ (segments[2].bounds.getRight(), 182);
    EXPECT_EQ (g.rowMuteBounds (0), juce::Rectangle<int> (130, 74, 24, 20));
    EXPECT_TRUE (g.chordFitPillBounds (0, false).isEmpty());
    // y is 68 for the row, 6 of padding, then the inner height of 80 - 12 = 68 less 20 plus 1,
    // which makes 123.
    EXPECT_EQ (g.chordFitPillBounds (0, true), juce::Rectangle<int> (22, 68 + 6 + 68 - 20 + 1, 68, 18));
    EXPECT_TRUE (g.rowMuteBounds (4).isEmpty());
}

TEST (GridGeometry, HeadRowButtons)
{
    const GridGeometry g (800, 400);
    EXPECT_EQ (g.gridTrashButtonBounds(), juce::Rectangle<int> (46, 39, 34, 28));
    EXPECT_EQ (g.columnHeadBounds (0), juce::Rectangle<int> (186, 40, 126, 26));
    // The button starts at 314, 2 px after the head ends at 312, and stops at 334, 2 px before the
    // column does.
    EXPECT_EQ (g.columnFillBounds (0), juce::Rectangle<int> (186 + 150 - 22, 40, 20, 26));
    const GridGeometry narrow (455, 400);
    EXPECT_TRUE (narrow.columnFillBounds (0).isEmpty());
    // Without the fill button the head takes the whole column width.
    EXPECT_EQ (narrow.columnHeadBounds (0).getWidth(), narrow.colW());
}
} // namespace
