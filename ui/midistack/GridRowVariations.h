#pragma once

#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/session/WindowWorkers.h"

namespace quillo::ui::gridjobs
{
struct GeneratedCell;
}

// Generated variations for a whole row and the re-roll of one generated cell; each
// row's jobs share a cancel flag that a new job or an undo raises.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridRowVariations
{
public:
    GridRowVariations (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    void startRowVariations (int row);
    void generatedCellArrived (int row, const quillo::ui::gridjobs::GeneratedCell& cell);
    void rerollCell (int row, int column);
    // A full row asks "Overwrite Row" first, unless that was dismissed this session.
    void askOverwriteRow (int row);

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
    // Every row's job at once, as far as the window's workers have room; the jobs carry all
    // they use, so the grid's going never waits for a generation (the raised flags drop its answers).
    quillo::ui::WindowWorkers::Lane jobs { parts.workers, MidiStackModel::numRows, juce::Thread::Priority::normal,
                                           quillo::ui::WindowWorkers::Lane::Going::leavesItsJobs };
};
