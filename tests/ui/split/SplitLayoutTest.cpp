/*
 * Pins down the pixel arithmetic of the split layout functions, which take plain sizes and return
 * rectangles, counts or flags, so no window is needed. The tests sit on both sides of each
 * threshold, check that neighbouring pieces fill the width exactly, and feed in sizes too small to
 * hold anything to see that the resulting rectangles never get a negative width.
 */
#include "ui/split/SplitLayout.h"

#include <gtest/gtest.h>

namespace
{
using namespace SplitLayout;

TEST (SplitLayout, DensityChangesAbove150Pixels)
{
    // The limit belongs to the compact side: 150 is still compact and 151 is not.
    EXPECT_TRUE (isCompact (150));
    EXPECT_FALSE (isCompact (151));
}

TEST (SplitLayout, ModeTabsAreFixedFrom268AndThirdsBelow)
{
    // The fixed widths 96 + 86 + 86 add up to exactly 268, so the tabs touch and end at x 278.
    const auto wide = modeTabs (10, 10, 268, 24);
    EXPECT_EQ (wide[0], juce::Rectangle<int> (10, 10, 96, 24));
    EXPECT_EQ (wide[1], juce::Rectangle<int> (106, 10, 86, 24));
    EXPECT_EQ (wide[2], juce::Rectangle<int> (192, 10, 86, 24));

    // Integer thirds alone would stop at 198; 68 + 66 + 66 covers all 200 pixels.
    const auto narrow = modeTabs (0, 0, 200, 20);
    EXPECT_EQ (narrow[0].getWidth(), 68); // 66 plus the remainder
    EXPECT_EQ (narrow[1], juce::Rectangle<int> (68, 0, 66, 20));
    EXPECT_EQ (narrow[2], juce::Rectangle<int> (134, 0, 66, 20));
}

TEST (SplitLayout, RowColumnsAtThreeWidths)
{
    struct Case
    {
        int width;
        bool channelColumns;
        std::array<std::pair<int, int>, rowColumnCount> expected; // x, width
    };
    // Visible columns are 4 pixels apart with a margin of 6 at both ends: at width 600 the last
    // one ends at 568 + 26 = 594. Without the channel columns the third column takes over their
    // space and gaps, 106 + 4 + 104 + 4 + 56 = 274.
    const Case cases[] = {
        { 600, true, { { { 6, 28 }, { 38, 108 }, { 150, 106 }, { 260, 104 }, { 368, 56 }, { 428, 52 }, { 484, 30 }, { 518, 46 }, { 568, 26 } } } },
        { 600, false, { { { 6, 28 }, { 38, 108 }, { 150, 274 }, { 0, 0 }, { 0, 0 }, { 428, 52 }, { 484, 30 }, { 518, 46 }, { 568, 26 } } } },
        { 400, false, { { { 6, 28 }, { 38, 106 }, { 148, 76 }, { 0, 0 }, { 0, 0 }, { 228, 52 }, { 284, 30 }, { 318, 46 }, { 368, 26 } } } },
    };
    for (const auto& c : cases)
    {
        const auto columns = resultRowColumns ({ 0, 0, c.width, 42 }, c.channelColumns);
        for (int i = 0; i < rowColumnCount; ++i)
        {
            SCOPED_TRACE (juce::String (c.width) + (c.channelColumns ? " channels" : "") + " column " + juce::String (i));
            // A width of 0 in the table marks a column that is left out; its x is a filler and is
            // not compared.
            if (c.expected[(size_t) i].second == 0)
            {
                EXPECT_TRUE (columns[(size_t) i].isEmpty());
                continue;
            }
            EXPECT_EQ (columns[(size_t) i].getX(), c.expected[(size_t) i].first);
            EXPECT_EQ (columns[(size_t) i].getWidth(), c.expected[(size_t) i].second);
            EXPECT_EQ (columns[(size_t) i].getHeight(), 42);
        }
    }

    // With too little room for everything, the instrument column keeps 58 pixels while three
    // others shrink to nothing.
    const auto cramped = resultRowColumns ({ 0, 0, 300, 42 }, true);
    EXPECT_EQ (cramped[instrument].getWidth(), 58);
    EXPECT_EQ (cramped[play].getWidth(), 0);
    EXPECT_EQ (cramped[preview].getWidth(), 0);
    EXPECT_EQ (cramped[nameRange].getWidth(), 0);

    // The two margins alone take 12 pixels, so 11 is the widest row with no room inside them; the
    // height of -3 must not come through either.
    for (const int width : { 0, 5, 11 })
        for (const auto& r : resultRowColumns ({ 0, 0, width, -3 }, true))
            EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0);
}

TEST (SplitLayout, CardsGridColumnsAndScrollBar)
{
    // Two tiles of 200 and a gap of 8 need 408 pixels, so 407 falls back to one column.
    EXPECT_EQ (cardsGrid (407, 1000, 2, 400, 16).columns, 1);
    EXPECT_EQ (cardsGrid (408, 1000, 2, 400, 16).columns, 2);

    // Four tiles of 166 overflow 300 px: the scroll bar leaves 404 px, one column.
    const auto overflow = cardsGrid (420, 300, 4, 400, 16);
    EXPECT_EQ (overflow.columns, 1);
    EXPECT_EQ (overflow.contentWidth, 404);
    EXPECT_EQ (overflow.tileWidth, 404);
    EXPECT_EQ (overflow.rows, 4);
    // Each row counts 166 + 8 pixels, the last one included.
    EXPECT_EQ (overflow.contentHeight, 4 * 174);

    EXPECT_EQ (cardsGrid (408, 1000, 3, 150, 16).tileHeight, 144);
    const auto twoColumns = cardsGrid (408, 1000, 3, 151, 16);
    EXPECT_EQ (twoColumns.tileHeight, 166);
    // Index 2 is the first tile of the second row, so it starts at x 0 and y 166 + 8 = 174.
    EXPECT_EQ (twoColumns.tile (2), juce::Rectangle<int> (0, 174, 200, 166));
    EXPECT_EQ (twoColumns.tile (1).getX(), 208);

    // The computed tile width may drop to zero or below here, but the rectangle given out for a
    // tile may not.
    const auto degenerate = cardsGrid (0, 0, 2, 400, 16);
    EXPECT_LE (degenerate.tileWidth, 0);
    EXPECT_GE (degenerate.tile (1).getWidth(), 0);
}

TEST (SplitLayout, TenListRowsNeed520Pixels)
{
    // The content is 20 pixels above the first row plus 10 rows of 42 + 8. That exceeds 300, so
    // the scroll bar takes 16 of the 500 pixels; at a height of 600 it fits and the full width
    // stays.
    const auto list = listLayout (500, 300, 10, 16);
    EXPECT_EQ (list.contentHeight, 520);
    EXPECT_EQ (list.contentWidth, 484);
    EXPECT_EQ (list.row (0), juce::Rectangle<int> (0, 20, 484, 42));
    EXPECT_EQ (list.row (2).getY(), 120);
    EXPECT_EQ (listLayout (500, 600, 10, 16).contentWidth, 500);
}
} // namespace
