#pragma once

#include "ui/midistack/MidiStackGridComponent.h"

// Drops into the grid: files from the browser and the desktop, and cells moved or
// copied within the grid; a filled cell asks before it is replaced.
// Message thread; a part of MidiStackGridComponent that works on the model it is handed.
class GridDropTarget
{
public:
    GridDropTarget (MidiStackGridComponent& owner, MidiStackGridModel& gridModel, const GridParts& gridParts)
        : view (owner), model (gridModel), parts (gridParts)
    {
    }

    void setDropTarget (juce::Point<int> position);
    void clearDropTarget();
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details);
    void itemDragEnter (const juce::DragAndDropTarget::SourceDetails& details);
    void itemDragMove (const juce::DragAndDropTarget::SourceDetails& details);
    void itemDragExit (const juce::DragAndDropTarget::SourceDetails&);
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details);
    bool isInterestedInFileDrag (const juce::StringArray& paths);
    void fileDragEnter (const juce::StringArray&, int x, int y);
    void fileDragMove (const juce::StringArray&, int x, int y);
    void fileDragExit (const juce::StringArray&);
    void filesDropped (const juce::StringArray& paths, int x, int y);
    void performLoad (int row, int column, const juce::File& file, int64_t dbId, double loopStart, double loopLen);
    juce::File renderCellDragFile (int row, int column) const;

private:
    MidiStackGridComponent& view;
    MidiStackGridModel& model;
    const GridParts& parts;
};
