#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// Generated variations for a whole row and the re-roll of one generated cell; each
// row's jobs share a cancel flag that a new job or an undo raises.
// Message thread; a part of MidiStackGridComponent that works on its state.
class GridRowVariations
{
public:
    explicit GridRowVariations (MidiStackGridComponent& owner) : view (owner) {}

    void startRowVariations (int row);
    void generatedCellArrived (int row, const quillo::ui::gridjobs::GeneratedCell& cell);
    void rerollCell (int row, int column);
    void askOverwriteRow (int row);
    void resetRowJobs (int row);

private:
    MidiStackGridComponent& view;
};
