#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The cell thumbnails as key shift and stack chord fit will play them: when their
// inputs change they are made again on a window worker and posted back.
// Message thread; a part of MidiStackGridComponent that works on its state.
class GridTransforms
{
public:
    explicit GridTransforms (MidiStackGridComponent& owner) : view (owner) {}

    quillo::master::AnchorResolution resolveAnchorForSnapshot() const;
    juce::String computeTransformInputSignature() const;
    void regenerateTransformThumbnails();

private:
    MidiStackGridComponent& view;
};
