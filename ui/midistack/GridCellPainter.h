#pragma once

#include "core/midi/NotePattern.h"
#include "core/stack/MidiStackCell.h"
#include "master/playback/GridContext.h"
#include "master/playback/MidiStackGridSnapshot.h"
#include "master/playback/RowPublisher.h"

#include <juce_graphics/juce_graphics.h>

// Paints one cell of the MidiStack grid: frame and launch state, thumbnail,
// file-name badge, playhead and the small badges. Holds no state: the grid
// gathers everything a cell shows into the inputs once per paint.
// Message thread.
namespace GridCellPainter
{
struct Inputs
{
    int row = 0;
    int column = 0;
    MidiStack::Cell cell;
    quillo::master::MidiStackGridSnapshot::RowState rowState;
    quillo::master::RowPlayhead playback;
    double transportPpq = 0.0;
    bool clockFlag = false;            // the processor's clock flag now
    bool hovered = false;
    bool transformed = false;          // the pattern is a transform thumbnail
    const NotePattern* pattern = nullptr; // the display pattern, or null
    bool patternLoading = false;          // no pattern yet and the cache is reading it
    quillo::master::StackKeyShiftCellDisplay keyShift;
    double nowMs = 0.0;

    // The clickable controls of the cell (empty where the cell has none) and the
    // part under the pointer (the grid's CellPart numbers).
    struct Controls
    {
        juce::Rectangle<int> play, dragHandle, remove, magnifier, bottomBar, octaveDown, octaveUp, similar, keyShift;
        juce::Rectangle<int> suggestionCycle, suggestionDelete;
    };
    Controls controls;
    int hoverPart = 0;
    const juce::Image* similarIcon = nullptr;
};

void paintCell (juce::Graphics& g, juce::Rectangle<int> area, const Inputs& in);
// Where a cell's thumbnail, playhead and bottom texts go: 4 pixels in from its sides, 2 from top and bottom.
juce::Rectangle<int> innerArea (juce::Rectangle<int> area);

// The length and the key along the bottom of a filled cell, and where each is drawn:
// side by side, or, in a cell too narrow for both on one line and tall enough, the key
// on the line above the length.
struct BottomTexts
{
    juce::String length, key;
    juce::Font lengthFont, keyFont;
    juce::Rectangle<int> lengthArea, keyArea;
    // How far either text narrows before it is cut.
    static constexpr float squeeze = 0.8f;
};
BottomTexts bottomTexts (juce::Rectangle<int> area, const Inputs& in);
// The cell's buttons: the pulsing play button of an armed cell, and every control
// of the hovered cell (or of a hovered suggestion).
void paintControls (juce::Graphics& g, const Inputs& in, bool compact, bool armedShown, bool playingLook);
void drawCellPlayhead (juce::Graphics& g, juce::Rectangle<int> area, const Inputs& in);
} // namespace GridCellPainter

// The key-shift symbol, an up and a down arrow, from (ox, oy); the badge draws it 5/6 as high.
juce::Path keyShiftArrows (float ox, float oy, float yScale = 1.0f);

// Strokes the outline of r as dashes of 4 with gaps of 3, each edge from its own start.
void drawDashedRect (juce::Graphics& g, juce::Rectangle<float> r);

// Top of the 18-pixel file-name badge in the inner area, kept off the notes.
int filenameBadgeY (juce::Rectangle<int> area, const NotePattern* pattern);
