#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The text editor over a row's label: opened by a double click, committed by return
// or focus loss, cancelled by escape, retired asynchronously.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridRowLabelEditor
{
public:
    GridRowLabelEditor (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    void openRowLabelEditor (int row);
    void cancelRowLabelEdit();
    void commitRowLabelEdit();
    void teardownRowLabelEditor();
    // The view goes: the editor's callbacks must not reach it any more.
    void detachEditor();
    juce::TextEditor* editor() const noexcept { return labelEditor.get(); }

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
    std::unique_ptr<juce::TextEditor> labelEditor;
    int editingRow = -1;
    bool closing = false;
};
