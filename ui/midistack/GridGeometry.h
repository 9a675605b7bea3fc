#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

// Every rectangle of the MidiStack grid view, computed on demand from the
// component's size, so that painting, hit testing, tooltips and drops agree.
// Integer pixels; divisions truncate. A plain value: any thread.
struct GridGeometry
{
    static bool inGrid (int row, int column) noexcept { return (unsigned) row < 4u && (unsigned) column < 4u; }
    // A text's width in whole pixels, rounded up.
    static int textWidth (const juce::Font& font, const juce::String& text);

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
    // The narrowest grid whose cells are not compact: the row headers, the margins and
    // four columns of 56 with their gaps.
    static constexpr int roomyWidth() noexcept { return 16 + 178 + 6 + 4 * 56; }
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

    //==== What a press hits (slightly larger than what is drawn) ==============
    // The corner-bar buttons, one band under the toolbar.
    juce::Rectangle<int> stopAllButtonBounds() const { return { 8, cornerBarY(), 34, cornerBarH() }; }
    juce::Rectangle<int> autoAssignButtonBounds() const { return { 89, cornerBarY(), 34, cornerBarH() }; }
    juce::Rectangle<int> followToggleBounds() const { return { 131, cornerBarY(), 34, cornerBarH() }; }
    juce::Rectangle<int> followArrowBounds() const { return { 165, cornerBarY(), 12, cornerBarH() }; }
    // The corner area over the row headers and the head band over the columns.
    juce::Rectangle<int> cornerArea() const { return { 8, toolbarH() + 4, headerW(), 30 }; }
    juce::Rectangle<int> headBand() const { return { headerW() + 8, toolbarH() + 4, colsW(), headH() }; }
    // A column head's play area and fill button, 30 high.
    juce::Rectangle<int> columnPlayArea (int c) const;
    juce::Rectangle<int> columnFillArea (int c) const;
    // The row label, where a double click edits it.
    juce::Rectangle<int> rowLabelArea (int r) const;

    // A MIDI-learn target: action type 0 cell, 1 column, 2 row mute, 3 row solo,
    // 4 column fill, 5 stop; -1 where an index is unused.
    struct LearnTarget
    {
        int actionType = -1;
        int row = -1;
        int column = -1;
        bool isValid() const noexcept { return actionType >= 0; }
        bool operator== (const LearnTarget& o) const noexcept
        {
            return actionType == o.actionType && row == o.row && column == o.column;
        }
    };
    LearnTarget learnTargetAt (juce::Point<int> p) const;

private:
    juce::Rectangle<int> cellIfDrawable (int r, int c) const;
};
