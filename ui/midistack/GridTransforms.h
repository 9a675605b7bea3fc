#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The cell thumbnails as key shift and stack chord fit will play them: when their
// inputs change they are made again on a window worker and posted back.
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
};
