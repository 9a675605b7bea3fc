#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// Keeps the grid view in step with the processor's grid: the snapshot and its paint
// signature, pattern requests to the cache, the cells' shown patterns, and the
// 33 ms tick that repaints while something moves and lights a controller's pads.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridSync
{
public:
    GridSync (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    juce::String computeSignature() const;
    void refresh();
    void issuePatternRequests();
    void refreshAfterMutation();
    const NotePattern* getCellDisplayPattern (int row, int column, NotePattern& scratch) const;
    void timerCallback();

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
};
