#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The Split panel's geometry rules that hold whatever the children are: the two
// densities, the mode tab row, the list row columns and the cards grid. Pure
// functions; message thread in practice, any thread allowed.
namespace SplitLayout
{
// Compact below 151 px of panel height, roomy from there.
bool isCompact (int panelHeight);

// The three mode tabs in a row of width a: fixed 96, 86, 86 from 268 px on,
// else equal thirds with the remainder on the first.
std::array<juce::Rectangle<int>, 3> modeTabs (int x, int y, int a, int height);

enum RowColumn { play, preview, nameRange, instrument, channel, muteSolo, stack, select, drag, rowColumnCount };

// The nine columns of a list row (or the list header) of the given size, from 0.
std::array<juce::Rectangle<int>, rowColumnCount> resultRowColumns (juce::Rectangle<int> area, bool channelColumns);

constexpr int listHeaderHeight = 20;
constexpr int listRowPitch = 50;
constexpr int listRowHeight = 42;

struct CardsGrid
{
    int contentWidth = 0;  // after a scroll bar was taken off
    int columns = 1;
    int rows = 0;
    int tileWidth = 0;     // unclamped; may be 0 or less in a degenerate layout
    int tileHeight = 0;
    int contentHeight = 0;

    juce::Rectangle<int> tile (int index) const;
};

// The tiles of n cards in a viewport of W x H; panelHeight chooses the tile height.
CardsGrid cardsGrid (int viewportWidth, int viewportHeight, int cardCount, int panelHeight, int scrollBarThickness);

struct ListLayout
{
    int contentWidth = 0;
    int contentHeight = 0;

    juce::Rectangle<int> row (int index) const;
};

ListLayout listLayout (int viewportWidth, int viewportHeight, int cardCount, int scrollBarThickness);
} // namespace SplitLayout
