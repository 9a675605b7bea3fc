/*
 * Follows a drag over the grid, marks the cell under it and, on a drop, moves a cell or loads a
 * file. Drags from inside the program come through the item methods and desktop files through the
 * file methods; loads from both meet in performLoad, which may ask the user first. The marked cell
 * lives in the model's hover state, where (-1, -1) stands for none.
 */
#include "ui/midistack/GridDropTarget.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "ui/midistack/GridCellDragRender.h"
#include "ui/midistack/GridDrops.h"
#include "ui/toolkit/QuilloMessageDialog.h"

void GridDropTarget::setDropTarget (juce::Point<int> position)
{
    // Moves arrive in quick succession during a drag, so the repaint depends on the model's answer
    // instead of running for each one.
    if (model.hoverDropCell (view.getCellAt (position)))
        view.repaint();
}

void GridDropTarget::clearDropTarget()
{
    if (model.hover().cell != std::make_pair (-1, -1))
    {
        model.hoverDropCell ({ -1, -1 });
        view.repaint();
    }
}

bool GridDropTarget::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    return MidiStackGridComponent::descriptionHasPaths (details.description) || GridDrops::isCellDragDescription (details.description);
}

void GridDropTarget::itemDragEnter (const juce::DragAndDropTarget::SourceDetails& details) { setDropTarget (details.localPosition); }

void GridDropTarget::itemDragMove (const juce::DragAndDropTarget::SourceDetails& details) { setDropTarget (details.localPosition); }

void GridDropTarget::itemDragExit (const juce::DragAndDropTarget::SourceDetails&) { clearDropTarget(); }

void GridDropTarget::itemDropped (const juce::DragAndDropTarget::SourceDetails& details)
{
    const auto position = details.localPosition;
    const auto [row, column] = view.getCellAt (position);
    juce::Logger::writeToLog ("Grid itemDropped at " + juce::String (position.x) + ", " + juce::String (position.y)
                              + " -> cell=[" + juce::String (row) + "," + juce::String (column) + "]");
    // The mark goes before the row is tested, so a drop that misses the cells leaves none behind.
    model.hoverDropCell ({ -1, -1 });
    view.repaint();
    if (row < 0)
        return;

    if (GridDrops::isCellDragDescription (details.description))
    {
        // A cell dropped on itself ends here without a refresh, as does a description that parses
        // to a negative index.
        const auto [sourceRow, sourceColumn] = GridDrops::parseCellDrag (details.description.toString());
        if (sourceRow < 0 || sourceColumn < 0 || (sourceRow == row && sourceColumn == column))
            return;
        // The parser does not know the grid's size, so indices beyond it are stopped here. The
        // command key counts as it is at the drop, not as it was when the drag began.
        if (GridGeometry::inGrid (sourceRow, sourceColumn))
            parts.grid.moveStackCell (sourceRow, sourceColumn, row, column,
                                     juce::ModifierKeys::getCurrentModifiers().isCommandDown());
        view.refreshAfterMutation();
        return;
    }

    const auto dropped = GridDrops::firstBrowserFile (details.description);
    if (dropped.path.isEmpty())
        return;
    // The region stays 0, 0 when the id is below 1 or no lookup has been set.
    std::pair<double, double> region { 0.0, 0.0 };
    if (dropped.dbId >= 1 && view.getLoopRegionBeats)
        region = view.getLoopRegionBeats (dropped.dbId);
    performLoad (row, column, juce::File (dropped.path), dropped.dbId, region.first, region.second);
}

bool GridDropTarget::isInterestedInFileDrag (const juce::StringArray& paths)
{
    // One MIDI file anywhere in the list is enough to accept the drag; the drop then loads the
    // first and ignores the others.
    return GridDrops::firstMidiPath (paths).isNotEmpty();
}

void GridDropTarget::fileDragEnter (const juce::StringArray&, int x, int y)
{
    juce::Logger::writeToLog ("Grid fileDrag: enter at (" + juce::String (x) + "," + juce::String (y) + ")");
    setDropTarget ({ x, y });
}

void GridDropTarget::fileDragMove (const juce::StringArray&, int x, int y) { setDropTarget ({ x, y }); }

void GridDropTarget::fileDragExit (const juce::StringArray&) { clearDropTarget(); }

void GridDropTarget::filesDropped (const juce::StringArray& paths, int x, int y)
{
    const auto [row, column] = view.getCellAt ({ x, y });
    model.hoverDropCell ({ -1, -1 });
    view.repaint();
    juce::Logger::writeToLog ("Grid fileDrag: dropped at (" + juce::String (x) + "," + juce::String (y) + ") -> cell=["
                              + juce::String (row) + "," + juce::String (column) + "] files=" + juce::String (paths.size()));
    if (row < 0)
        return;
    const auto path = GridDrops::firstMidiPath (paths);
    if (path.isNotEmpty())
        performLoad (row, column, juce::File (path), -1, 0.0, 0.0);
}

// Loads at once when the cell is empty or the question has been turned off. Otherwise the same
// closure waits in the dialog's callback, which is why it holds its arguments by value.
void GridDropTarget::performLoad (int row, int column, const juce::File& file, int64_t dbId, double loopStart,
                                          double loopLen)
{
    juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
    auto load = [this, safe, row, column, file, dbId, loopStart, loopLen]
    {
        // The dialog can answer after the component has gone, so this test must stay ahead of
        // parts, which is reached through this.
        if (safe == nullptr)
            return;
        parts.grid.loadDroppedFileIntoCell (row, column, file, dbId, loopStart, loopLen);
        safe->refreshAfterMutation();
    };
    if (! model.cellFilled (row, column) || (bool) QuilloSettings().loadObject()["stackReplaceConfirmDismissed"])
        return load();
    quillo::ui::QuilloMessageDialog::showOkCancelWithCheckbox (
        &view, TRANS ("Replace cell?"), TRANS ("This cell already contains a file. Replace it?"), TRANS ("Replace"),
        TRANS ("Cancel"), TRANS ("Don't ask again"), false, nullptr,
        [flag = parts.destroyedFlag, load] (bool confirmed, bool ticked)
        {
            // The tick counts only with a confirmation; after a cancel the question comes again
            // next time.
            if (confirmed && ticked)
                QuilloSettings().setValue ("stackReplaceConfirmDismissed", true);
            // The flag is captured by itself so that it can be read here without going through
            // this.
            if (confirmed && ! flag->load())
                load();
        });
}

juce::File GridDropTarget::renderCellDragFile (int row, int column) const
{
    if (! GridGeometry::inGrid (row, column))
        return {};
    const auto cell = parts.grid.getStackCell (row, column);
    // The key shift is computed for the cell in its present row and handed to the renderer with
    // the cell.
    return GridCellDragRender::fileToDrag (cell, parts.grid.computeStackKeyShiftParamsForRow (row, cell),
                                           PathProvider::getDragCacheFolder());
}
