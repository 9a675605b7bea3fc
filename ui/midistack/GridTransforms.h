#pragma once

#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/session/WindowWorkers.h"

// The cell thumbnails as key shift and stack chord fit will play them: when their
// inputs change they are made again on the grid's lane and posted back.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridTransforms
{
public:
    GridTransforms (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    quillo::master::AnchorResolution resolveAnchorForSnapshot() const;
    juce::String computeTransformInputSignature() const;
    void regenerateTransformThumbnails();

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
    // One run at a time: a new one cancels the last. The run carries copies of all it
    // uses, so the grid's going never waits for it.
    quillo::ui::WindowWorkers::Lane jobs { parts.workers, 1, juce::Thread::Priority::normal, quillo::ui::WindowWorkers::Lane::Going::leavesItsJobs };
};
