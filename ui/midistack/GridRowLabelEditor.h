#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The text editor over a row's label: opened by a double click, committed by return
// or focus loss, cancelled by escape, retired asynchronously.
// Message thread; a part of MidiStackGridComponent that works on its state.
class GridRowLabelEditor
{
public:
    explicit GridRowLabelEditor (MidiStackGridComponent& owner) : view (owner) {}

    void openRowLabelEditor (int row);
    void cancelRowLabelEdit();
    void commitRowLabelEdit();
    void teardownRowLabelEditor();

private:
    MidiStackGridComponent& view;
};
