#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

// Every rectangle of the MidiStack grid view, computed on demand from the
// component's size, so that painting, hit testing, tooltips and drops agree.
// Integer pixels; divisions truncate. A plain value: any thread.
struct GridGeometry
{
    struct OutSeg
    {
        int kind = 0; // 0 host track, 1 built-in synthesiser, 2 Receiver
        juce::Rectangle<int> bounds;
    };

    // What a row header's lines depend on besides the size.
    struct RowOutput
    {
        bool onSynth = false;
        bool receiverRouted = false;
    };

    int width = 0;
    int height = 0;

    GridGeometry (int w, int h) noexcept : width (w), height (h) {}

    int toolbarH() const noexcept;
    int headH() const noexcept;
    int rowsRest() const noexcept;
    int rowH() const noexcept;
    int rowStep() const noexcept { return rowH() + 2; }
    int rowY (int r) const noexcept;
    int headerW() const noexcept;
    int colsW() const noexcept;
    int colW() const noexcept;
    int colX (int c) const noexcept;

    juce::Rectangle<int> rowHeader (int r) const;
    juce::Rectangle<int> cell (int r, int c) const;

    bool cellDrawable() const noexcept;
    bool compact() const noexcept;
    bool roomy() const noexcept { return ! compact(); }
    bool large() const noexcept;
    int iconSize() const noexcept;
    bool fillButtonsShown() const noexcept { return colsW() >= 262; }

    // The bands of a row header: name, target line, detail line and bottom band.
    struct RowBands
    {
        int top = 0;   // Ry + 6
        int inner = 0;
        int b1 = 0, b2 = 0, b3 = 0, g = 0, b4 = 0;
        bool targetLine = false;
        bool detailLine = false;
        int bottomBandTop() const noexcept { return top + inner - b2; }
    };
    RowBands rowBands (int r) const;

    juce::Rectangle<int> rowMuteBounds (int r) const;
    juce::Rectangle<int> rowSoloBounds (int r) const;
    juce::Rectangle<int> rowVariationsTileBounds (int r) const;
    juce::Rectangle<int> chordFitPillBounds (int r, bool stackChordFitOn) const;
    juce::Rectangle<int> rowTargetBounds (int r) const;
    std::vector<OutSeg> rowOutputSegments (int r, bool receiverOffered) const;
    juce::Rectangle<int> rowTargetDetailBounds (int r) const;
    juce::Rectangle<int> rowChannelReadoutBounds (int r, RowOutput output) const;
    juce::Rectangle<int> rowReceiverDetailBounds (int r, RowOutput output) const;
    juce::Rectangle<int> rowTrashButtonBounds (int r, RowOutput output) const;

    // The corner bar over the row header column, inside the head row.
    int cornerBarY() const noexcept;
    int cornerBarH() const noexcept;
    juce::Rectangle<int> gridTrashButtonBounds() const;

    juce::Rectangle<int> cellPlayButtonBounds (int r, int c) const;
    juce::Rectangle<int> cellDragHandleBounds (int r, int c) const;
    juce::Rectangle<int> cellDeleteButtonBounds (int r, int c) const;
    juce::Rectangle<int> cellMagnifierBounds (int r, int c) const;
    juce::Rectangle<int> cellBottomBarBounds (int r, int c) const;
    juce::Rectangle<int> cellOctaveDownBounds (int r, int c) const;
    juce::Rectangle<int> cellOctaveUpBounds (int r, int c) const;
    juce::Rectangle<int> cellSimilarButtonBounds (int r, int c) const;
    juce::Rectangle<int> cellKeyShiftToggleBounds (int r, int c, bool keyShiftOn, int cellState) const;
    juce::Rectangle<int> suggestionCycleBounds (int r, int c) const;
    juce::Rectangle<int> suggestionDeleteBounds (int r, int c) const;

    // (row, column) of the cell holding the point, or (-1, -1); gaps hit nothing.
    std::pair<int, int> cellAt (juce::Point<int> p) const;

    // Column heads and fill buttons of the head row.
    juce::Rectangle<int> columnHeadBounds (int c) const;
    juce::Rectangle<int> columnFillBounds (int c) const;

private:
    juce::Rectangle<int> cellIfDrawable (int r, int c) const;
};
