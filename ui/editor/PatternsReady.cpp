// What the window does when the pattern cache has finished patterns.
#include "ui/editor/BrowseEditor.h"

#include "ui/analysis/AnalysisPanel.h"
#include "ui/browse/FileTableBox.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/DetailRollController.h"
#include "ui/shell/GalaxyController.h"
#include "ui/shell/ToolDrawer.h"
#include "ui/midistack/MidiStackGridComponent.h"

// Once the closed flag is set, a late call returns before it reaches a child component. The table,
// galaxy, grid, chord fit panel and detail roll may each be absent, so each is tested before use.
void QuilloBrowseEditor::onPatternsReady()
{
    if (closedFlag->load())
        return;
    if (fileTable != nullptr)
        fileTable->repaint();
    updateInspector();
    if (galaxy != nullptr)
        galaxy->getView().repaint();
    if (getMidiStackGrid() != nullptr)
        getMidiStackGrid()->repaint();
    if (getChordFitPanel() != nullptr)
    {
        getChordFitPanel()->refreshReferenceThumbnail();
        getChordFitPanel()->repaint();
    }
    // The expression gives null both without a drawer and with a drawer that has no analysis
    // panel, so one test covers both.
    if (auto* analysis = drawer != nullptr ? drawer->analysis() : nullptr)
        analysis->refreshSimilarPreviews();
    if (detailRoll != nullptr)
        detailRoll->completePendingNavigation();
}
