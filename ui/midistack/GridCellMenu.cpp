/*
 * Builds the popup menu for one cell and carries out the number the user picks. buildCellMenu
 * fills a context with the cell, its file and the library selection, and derives from it the facts
 * that decide the items. showCellMenu opens the menu asynchronously and keeps a copy of that
 * context for the answer. cellMenuChosen then acts on the copy: grid changes store an undo step
 * first, where there is something to undo, and refresh the view last.
 */
#include "ui/midistack/GridCellMenu.h"

#include "ui/fileops/Reveal.h"
#include "ui/midistack/GridMenus.h"

juce::PopupMenu GridCellMenu::buildCellMenu (int row, int column, MidiStackGridComponent::CellMenuContext& context) const
{
    // The reset matters for a position outside the grid: the cell then stays at its defaults and
    // the file is empty.
    context = {};
    context.row = row;
    context.column = column;
    // Zero stands for no selection; later tests ask for an id above zero.
    context.selectedId = view.getSelectedLibraryFileId ? view.getSelectedLibraryFileId() : 0;
    if (GridGeometry::inGrid (row, column))
        context.cell = model.snapshot().cells[(size_t) row][(size_t) column];
    context.file = context.cell.filePath.isNotEmpty() ? juce::File (context.cell.filePath) : juce::File();

    GridMenus::CellMenuFacts facts;
    facts.state = context.cell.state;
    facts.row = row;
    facts.hasPath = context.cell.filePath.isNotEmpty();
    facts.fileUsable = facts.hasPath && context.file.existsAsFile();
    facts.isMidiPath = MidiStackGridComponent::isMidiFilePath (context.cell.filePath);
    facts.hasLibraryId = context.cell.dbId > 0;
    facts.canSendToVariations = (bool) view.onSendToVariations;
    facts.canSendToSplit = (bool) view.onSendToSplit;
    facts.canRate = (bool) view.onRateLibraryFile;
    // The library is asked only for a loaded cell with an id, and only when a rating could be set.
    if (facts.state == 1 && facts.canRate && facts.hasLibraryId)
        facts.rating = parts.library.getLibraryFileRating (context.cell.dbId);
    facts.hasReroll = model.rerollInfo().count ({ row, column }) != 0;
    // Row 0 is left out, so for it the fact keeps its default whatever the settings say.
    if (facts.state == 1 && row >= 1 && row <= 3)
        facts.keyShiftOn = parts.toolSettings.getKeyShiftConfig().enabled;
    facts.cellKeyShift = context.cell.keyShiftEnabled;
    facts.hasLoop = context.cell.loopLenBeats > 0.0;
    facts.hasSelection = context.selectedId > 0;
    return GridMenus::buildCellMenu (facts);
}

void GridCellMenu::showCellMenu (int row, int column, juce::Point<int> screenPosition)
{
    MidiStackGridComponent::CellMenuContext context;
    auto menu = buildCellMenu (row, column, context);
    menu.setLookAndFeel (&view.getLookAndFeel());
    // The menu outlives this call, so the callback holds copies. It runs only if an item was
    // picked, the destroyed flag is unset and the component still exists.
    juce::Component::SafePointer<MidiStackGridComponent> safe (&view);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&view).withTargetScreenArea (
                            { screenPosition.x, screenPosition.y, 1, 1 }),
                        [safe, flag = parts.destroyedFlag, context] (int result)
                        {
                            if (result != 0 && ! flag->load() && safe != nullptr)
                                safe->cellMenuChosen (context, result);
                        });
}

// The numbers must stay in step with the item ids that GridMenus::buildCellMenu hands out.
void GridCellMenu::cellMenuChosen (const MidiStackGridComponent::CellMenuContext& context, int result)
{
    const int row = context.row, column = context.column;
    const auto& cell = context.cell;
    // Tested again because the file may have gone while the menu was open.
    const bool fileUsable = context.file.existsAsFile();
    switch (result)
    {
        // The undo step has to come before the clearing, or it would store the emptied cell. An
        // empty cell gets no step.
        case 1:
            if (model.cellFilled (row, column))
                view.pushStackUndoWithOverlays();
            parts.grid.clearStackCell (row, column);
            return view.refreshAfterMutation();
        case 2:
        {
            bool anyLoaded = false;
            // Only cells in state 1 count, so a column holding nothing but suggestions is cleared
            // without an undo step. A column outside the grid ends the loop at once.
            for (int r = 0; r < 4 && GridGeometry::inGrid (r, column); ++r)
                anyLoaded = anyLoaded || model.snapshot().cells[(size_t) r][(size_t) column].state == 1;
            if (anyLoaded)
                view.pushStackUndoWithOverlays();
            parts.grid.clearStackColumn (column);
            return view.refreshAfterMutation();
        }
        case 3:
        {
            // Without a loop callback or a selection the region stays 0 to 0. The file argument is
            // empty because the library id names the source.
            std::pair<double, double> region { 0.0, 0.0 };
            if (view.getLoopRegionBeats && context.selectedId > 0)
                region = view.getLoopRegionBeats (context.selectedId);
            parts.grid.loadDroppedFileIntoCell (row, column, juce::File(), context.selectedId, region.first, region.second);
            return view.refreshAfterMutation();
        }
        case 4:
            if (view.onRevealInLibrary && cell.dbId > 0)
                view.onRevealInLibrary (cell.dbId);
            return;
        case 5:
            quillo::ui::revealInFinder (juce::File (cell.filePath));
            return;
        case 6:
            juce::SystemClipboard::copyTextToClipboard (cell.filePath);
            return;
        case 7:
            if (view.onSendToVariations && fileUsable)
                view.onSendToVariations (cell);
            return;
        case 8:
            view.rerollCell (row, column);
            return;
        case 9:
            if (view.onSendToSplit && fileUsable)
                view.onSendToSplit (cell);
            return;
        case 10:
            view.pushStackUndoWithOverlays();
            // The new value is the opposite of what the cell had when the menu opened, not of its
            // present value.
            parts.grid.setStackCellKeyShiftEnabled (row, column, ! cell.keyShiftEnabled);
            return view.refreshAfterMutation();
        case 11:
            if (model.cellFilled (row, column))
                view.pushStackUndoWithOverlays();
            parts.grid.setStackCellLoopRegion (row, column);
            return view.refreshAfterMutation();
        default:
            // Results 20 to 25 are ratings 0 to 5, so 23 sets a rating of 3.
            if (result >= 20 && result <= 25 && view.onRateLibraryFile && cell.dbId > 0)
                view.onRateLibraryFile (cell.dbId, result - 20);
            return;
    }
}
