#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// Keeps the grid view in step with the processor's grid: the snapshot and its paint
// signature, pattern requests to the cache, the overlay state of cells, and the
// 33 ms tick that repaints while something moves and lights a controller's pads.
// Message thread; a part of MidiStackGridComponent that works on its state.
class GridSync
{
public:
    explicit GridSync (MidiStackGridComponent& owner) : view (owner) {}

    juce::String computeSignature() const;
    void refresh();
    void issuePatternRequests();
    void refreshAfterMutation();
    void pruneSelectedCells();
    const NotePattern* getCellDisplayPattern (int row, int column, NotePattern& scratch) const;
    void clearCellOverlays();
    void clearTransientState();
    void timerCallback();

private:
    MidiStackGridComponent& view;
};
