/*
 * Turns sizes into rectangles by handing out a shrinking remainder, so parts that no longer fit
 * get zero width instead of overlapping. Row columns are taken from the right first, then from the
 * left, and the name gets what is left. The grid and list functions decide whether a scroll bar is
 * needed before they fix the content width; tile and row then place one item by its index.
 */
#include "ui/split/SplitLayout.h"

#include <algorithm>

namespace SplitLayout
{
bool isCompact (int panelHeight) { return panelHeight < 151; }

std::array<juce::Rectangle<int>, 3> modeTabs (int x, int y, int a, int height)
{
    a = std::max (0, a);
    if (a >= 268)
        return { juce::Rectangle<int> (x, y, 96, height), { x + 96, y, 86, height }, { x + 182, y, 86, height } };
    const int third = a / 3;
    // The first tab takes the rounding remainder, so the three widths add up to a: 200 gives 68,
    // 66 and 66.
    const int first = third + (a - 3 * third);
    return { juce::Rectangle<int> (x, y, first, height), { x + first, y, third, height },
             { x + first + third, y, third, height } };
}

std::array<juce::Rectangle<int>, rowColumnCount> resultRowColumns (juce::Rectangle<int> area, bool channelColumns)
{
    const int height = std::max (0, area.getHeight());
    std::array<juce::Rectangle<int>, rowColumnCount> columns;
    int a = std::max (area.getWidth() - 12, 0);

    // Here a is the width still free between the 6 px margins. For a 500 px row it starts at 488;
    // the drag column takes 26, leaving 462, and so starts at x 468 and ends at 494.
    const auto takeRight = [&] (int width) -> juce::Rectangle<int>
    {
        const int taken = std::min (a, width);
        a -= taken;
        return { a + 6, 0, taken, height };
    };
    columns[drag] = takeRight (26);
    takeRight (4);
    columns[select] = takeRight (46);
    takeRight (4);
    columns[stack] = takeRight (30);
    takeRight (4);
    columns[muteSolo] = takeRight (52);
    takeRight (4);
    if (channelColumns)
    {
        columns[channel] = takeRight (56);
        takeRight (4);
        columns[instrument] = takeRight (104);
        takeRight (4);
    }

    int x = 6;
    const auto takeLeft = [&] (int width) -> juce::Rectangle<int>
    {
        const int taken = std::min (a, width);
        a -= taken;
        const juce::Rectangle<int> r (x, 0, taken, height);
        x += taken;
        return r;
    };
    columns[play] = takeLeft (28);
    takeLeft (4);
    // Above 140 px the preview leaves 80 for the gap and the name, up to its own 108: 150 gives
    // 70, 188 gives 108.
    columns[preview] = takeLeft (a <= 140 ? 60 : std::min (a - 80, 108));
    takeLeft (4);
    columns[nameRange] = takeLeft (a);
    return columns;
}

juce::Rectangle<int> CardsGrid::tile (int index) const
{
    const int w = std::max (0, tileWidth);
    const int c = std::max (1, columns);
    return { (index % c) * (w + 8), (index / c) * (tileHeight + 8), w, tileHeight };
}

CardsGrid cardsGrid (int viewportWidth, int viewportHeight, int cardCount, int panelHeight, int scrollBarThickness)
{
    CardsGrid grid;
    int width = std::max (0, viewportWidth);
    const int height = std::max (0, viewportHeight);
    const int n = std::max (0, cardCount);
    grid.tileHeight = panelHeight < 151 ? 144 : 166;
    const int pitch = grid.tileHeight + 8;

    const auto fit = [&]
    {
        grid.columns = width >= 408 ? 2 : 1;
        grid.rows = (n + grid.columns - 1) / grid.columns;
    };
    fit();
    // Losing the scroll bar's width can drop the grid to one column, so rows are counted again:
    // 410 px less an 8 px bar is 402, below the 408 needed for two.
    if (grid.rows * pitch > height)
    {
        width = std::max (0, width - scrollBarThickness);
        fit();
    }
    grid.contentWidth = width;
    grid.tileWidth = (width - 8 * grid.columns + 8) / grid.columns;
    grid.contentHeight = std::max (height, grid.rows * pitch);
    return grid;
}

juce::Rectangle<int> ListLayout::row (int index) const
{
    return { 0, listHeaderHeight + listRowPitch * index, contentWidth, listRowHeight };
}

ListLayout listLayout (int viewportWidth, int viewportHeight, int cardCount, int scrollBarThickness)
{
    ListLayout layout;
    int width = std::max (0, viewportWidth);
    const int height = std::max (0, viewportHeight);
    const int content = listRowPitch * std::max (0, cardCount) + listHeaderHeight;
    if (content > height)
        width = std::max (0, width - scrollBarThickness);
    layout.contentWidth = width;
    layout.contentHeight = std::max (height, content);
    return layout;
}
} // namespace SplitLayout
