#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// The grid's pointer: hover state, presses on the toolbar band, column heads, row
// headers and cells, learn-mode presses, dragging cells out and the double click
// that opens a row's label editor.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridPointer
{
public:
    GridPointer (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts, GridCommands& gridCommands,
                 GridRowVariations& gridRowVariations, GridRowLabelEditor& gridRowLabels)
        : view (owner), model (gridModel), parts (gridParts), commands (gridCommands), rowVariations (gridRowVariations), rowLabels (gridRowLabels)
    {
    }

    void mouseMove (const juce::MouseEvent& e);
    void recomputeOutputHover (juce::Point<int> p);
    void mouseExit (const juce::MouseEvent&);
    void mouseDown (const juce::MouseEvent& e);
    void learnPress (const juce::MouseEvent& e);
    bool cornerBarPress (juce::Point<int> p);
    void columnHeadPress (juce::Point<int> p);
    void rowHeaderPress (int row, juce::Point<int> p, bool& handled);
    void setRowOutputFromSegment (int row, int kind);
    void cellPress (const juce::MouseEvent& e, int r, int c);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseDoubleClick (const juce::MouseEvent& e);

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
    GridCommands& commands;
    GridRowVariations& rowVariations;
    GridRowLabelEditor& rowLabels;
};
