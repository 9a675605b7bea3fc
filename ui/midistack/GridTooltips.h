#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

#include <optional>

// The grid's tooltip texts: the control under a point and the grid's state decide.
// Each part answers for its own controls; an empty answer there ends the search.
// Message thread; a part of MidiStackGridComponent that reads the model it is handed.
class GridTooltips
{
public:
    GridTooltips (const MidiStackGridComponent& owner, const MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    juce::String tooltipAt (juce::Point<int> p) const;

private:
    std::optional<juce::String> cornerBarTip (juce::Point<int> p) const;
    std::optional<juce::String> rowHeaderTip (int row, juce::Point<int> p) const;
    std::optional<juce::String> columnFillTip (juce::Point<int> p) const;
    std::optional<juce::String> hoveredCellTip() const;

    const MidiStackGridComponent& view;
    const MidiStackGridModel& model;
    const GridParts& parts;
};
