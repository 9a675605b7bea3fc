#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The grid's keys and the edit commands the buttons share: delete the selected cells,
// escape, undo the last edit, clear a row or the grid, stop everything.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridCommands
{
public:
    GridCommands (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    bool keyPressed (const juce::KeyPress& key);
    void undoLastEdit();
    void clearRowFromButton (int row);
    void clearGridFromButton();
    void stopEverything();

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
};
