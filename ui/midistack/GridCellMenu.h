#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The context menu of a cell: what it offers for the cell as it is when it opens,
// and what each answer does.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridCellMenu
{
public:
    GridCellMenu (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    juce::PopupMenu buildCellMenu (int row, int column, MidiStackGridComponent::CellMenuContext& context) const;
    void showCellMenu (int row, int column, juce::Point<int> screenPosition);
    void cellMenuChosen (const MidiStackGridComponent::CellMenuContext& context, int result);

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
};
