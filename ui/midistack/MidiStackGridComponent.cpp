#include "ui/midistack/MidiStackGridComponent.h"

#include "app/log/QuilloLog.h"
#include "core/algorithms/MasterAlgorithmFactory.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "ui/midistack/AdapterControllerLink.h"
#include "ui/midistack/GridCellMenu.h"
#include "ui/midistack/GridCommands.h"
#include "ui/midistack/GridDropTarget.h"
#include "ui/midistack/GridDrops.h"
#include "ui/midistack/GridPointer.h"
#include "ui/midistack/GridPopupMenus.h"
#include "ui/midistack/GridRowLabelEditor.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/midistack/GridRowVariations.h"
#include "ui/midistack/GridSuggestions.h"
#include "ui/midistack/GridSync.h"
#include "ui/midistack/GridToolbar.h"
#include "ui/midistack/GridTooltips.h"
#include "ui/midistack/GridTransforms.h"
#include "ui/midistack/GridViewPainter.h"
#include "ui/notes/NotePatternCache.h"

#include <QuilloBinaryData.h>

#include <cmath>

int64_t cellPatternKey (const MidiStack::Cell& cell)
{
    if (cell.dbId > 0)
        return cell.dbId;
    if (cell.filePath.isEmpty())
        return -1;
    const auto h = (int64_t) cell.filePath.hashCode64();
    if (h == 0)
        return -1;
    // The most negative hash has no positive counterpart; keep it negative.
    return h == std::numeric_limits<int64_t>::min() ? h : -std::llabs (h);
}

MidiStackGridComponent::MidiStackGridComponent (quillo::ui::GridPort& g, quillo::ui::ToolSettingsPort& t,
                                                quillo::ui::LibraryPort& l, quillo::ui::OutputPort& o, NotePatternCache& cache,
                                                GridControllerLink* controllerLink, Clock clockToUse)
    : grid (g),
      toolSettings (t),
      library (l),
      output (o),
      patternCache (cache),
      controller (controllerLink),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); })),
      algorithmManager (createAlgorithmManagerWithMasterAlgorithms()),
      variationService (std::make_shared<MidiStackVariationService> (algorithmManager)),
      destroyedFlag (std::make_shared<std::atomic<bool>> (false)),
      toolbar (std::make_unique<GridToolbar> (*this)),
      painter (std::make_unique<GridViewPainter> (*this)),
      sync (std::make_unique<GridSync> (*this)),
      transforms (std::make_unique<GridTransforms> (*this)),
      suggestions (std::make_unique<GridSuggestions> (*this)),
      rowVariations (std::make_unique<GridRowVariations> (*this)),
      pointer (std::make_unique<GridPointer> (*this)),
      commands (std::make_unique<GridCommands> (*this)),
      popupMenus (std::make_unique<GridPopupMenus> (*this)),
      cellMenu (std::make_unique<GridCellMenu> (*this)),
      rowLabels (std::make_unique<GridRowLabelEditor> (*this)),
      drops (std::make_unique<GridDropTarget> (*this)),
      tooltips (std::make_unique<GridTooltips> (*this))
{
    if (controller == nullptr)
        if (auto* adapter = output.getMidiInputAdapter())
        {
            ownedController = std::make_unique<AdapterControllerLink> (*adapter);
            controller = ownedController.get();
        }
    setWantsKeyboardFocus (true);
    toolbar->wireButtons();

    snapshot = grid.getMidiStackGridSnapshot();
    liveReceiverCount = grid.getLiveReceiverChoices().size();
    paintSignature = computeSignature();

    trashIcon = juce::ImageCache::getFromMemory (QuilloBinaryData::icon_trash_png, QuilloBinaryData::icon_trash_pngSize);
    similarIcon = juce::ImageCache::getFromMemory (QuilloBinaryData::button_similar_file_png,
                                                   QuilloBinaryData::button_similar_file_pngSize);

    for (auto& flag : rowVariationCancelFlags)
        flag = std::make_shared<std::atomic<bool>> (false);

    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    grid.setOnStackChordFitChanged ([safe]
    {
        if (safe == nullptr)
            return;
        safe->toolbar->updateChordFitButton();
        safe->transformInputSignature = safe->computeTransformInputSignature();
        safe->regenerateTransformThumbnails();
        safe->repaint();
    });
    toolbar->updateChordFitButton();
    snapshot = grid.getMidiStackGridSnapshot();
    transformInputSignature = computeTransformInputSignature();
    regenerateTransformThumbnails();

    if (controller != nullptr)
        controller->addLearnListener (
            this, [safe]
            {
                if (safe != nullptr)
                    safe->repaint();
            },
            [safe]
            {
                if (safe != nullptr)
                    safe->learnModeChanged();
            });

    startTimer (33);
}

MidiStackGridComponent::~MidiStackGridComponent()
{
    grid.setOnStackChordFitChanged (nullptr);
    chordFitButton.setLookAndFeel (nullptr);
    keyShiftButton.setLookAndFeel (nullptr);
    if (controller != nullptr)
        controller->removeLearnListener (this);
    destroyedFlag->store (true);
    stopTimer();
    for (auto& flag : rowVariationCancelFlags)
        if (flag != nullptr)
            flag->store (true);
    if (rowLabelEditor != nullptr)
    {
        rowLabelEditor->onReturnKey = nullptr;
        rowLabelEditor->onEscapeKey = nullptr;
        rowLabelEditor->onFocusLost = nullptr;
    }
}

void MidiStackGridComponent::learnModeChanged()
{
    layoutToolbar();
    repaint();
    if (learnModeOn())
    {
        if (isShowing())
            grabKeyboardFocus();
        return;
    }
    exitLearnPillHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
bool MidiStackGridComponent::learnModeOn() const { return controller != nullptr && controller->isLearnModeOn(); }

bool MidiStackGridComponent::stackChordFitOn() const { return grid.isStackChordFitEnabled(); }

bool MidiStackGridComponent::keyShiftOn() const { return toolSettings.getKeyShiftConfig().enabled; }

void MidiStackGridComponent::flashCell (int row, int column)
{
    flashRow = row;
    flashColumn = column;
    flashStartMs = now();
    repaint();
}

//==== Geometry with the processor's state ====================================
GridGeometry::RowOutput MidiStackGridComponent::rowOutput (int row) const
{
    GridGeometry::RowOutput out;
    out.onSynth = rowEffectiveGmTarget (row);
    for (const auto& [id, routedRow] : grid.getRoutingSnapshot())
        if (routedRow == row && id.isNotEmpty())
            out.receiverRouted = true;
    return out;
}

bool MidiStackGridComponent::rowEffectiveGmTarget (int row) const
{
    if (row < 0 || row >= 4)
        return false;
    return grid.getRowGmMirror (row);
}

juce::Rectangle<int> MidiStackGridComponent::getChordFitPillBounds (int r) const
{
    return geometry().chordFitPillBounds (r, stackChordFitOn());
}

std::vector<GridGeometry::OutSeg> MidiStackGridComponent::getRowOutputSegments (int r) const
{
    // The live Receivers as of the last refresh: hover and hit tests never wait on the registry lock.
    const bool offered = liveReceiverCount > 0 || rowOutput (r).receiverRouted;
    return geometry().rowOutputSegments (r, offered);
}

juce::Rectangle<int> MidiStackGridComponent::getRowChannelReadoutBounds (int r) const
{
    return geometry().rowChannelReadoutBounds (r, rowOutput (r));
}

juce::Rectangle<int> MidiStackGridComponent::getRowReceiverDetailBounds (int r) const
{
    return geometry().rowReceiverDetailBounds (r, rowOutput (r));
}

juce::Rectangle<int> MidiStackGridComponent::getRowTrashButtonBounds (int r) const
{
    return geometry().rowTrashButtonBounds (r, rowOutput (r));
}

juce::Rectangle<int> MidiStackGridComponent::getCellKeyShiftToggleBounds (int r, int c) const
{
    if (r < 0 || r >= 4 || c < 0 || c >= 4)
        return {};
    return geometry().cellKeyShiftToggleBounds (r, c, keyShiftOn(), snapshot.cells[(size_t) r][(size_t) c].state);
}

void MidiStackGridComponent::resized()
{
    if (helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    layoutToolbar();
}

juce::String MidiStackGridComponent::translatedStackRowName (int row)
{
    switch (row)
    {
        case 0: return TRANS ("Drums");
        case 1: return TRANS ("Bass");
        case 2: return TRANS ("Harmony");
        case 3: return TRANS ("Melody");
        default: return {};
    }
}

juce::String MidiStackGridComponent::fittedStackRows (int anchorRow)
{
    juce::StringArray rows;
    if (anchorRow != 1)
        rows.add (TRANS ("Bass"));
    if (anchorRow != 3)
        rows.add (TRANS ("Melody"));
    return rows.joinIntoString (" + ");
}

juce::String MidiStackGridComponent::followPeriodText (int bars)
{
    if (bars == 0)
        return TRANS ("after one pass");
    if (bars == 1)
        return TRANS ("every bar");
    return TRANS ("every %d bars").replace ("%d", juce::String (bars));
}

//==== Tool buttons and the undo point ========================================
void MidiStackGridComponent::pushStackUndoWithOverlays()
{
    grid.pushUndoSnapshot();
    undoRerollInfo = rerollInfo;
}

void MidiStackGridComponent::visibilityChanged()
{
    if (isShowing() || ! helpCard.isVisible())
        return;
    helpCard.setVisible (false);
    if (auto* previous = helpCard.focusReturn.getComponent())
        if (previous->isShowing() && previous->getWantsKeyboardFocus() && previous->isEnabled())
            previous->grabKeyboardFocus();
    helpCard.focusReturn = nullptr;
}

//==== One loaded cell ==========================================================
bool MidiStackGridComponent::cellFilled (int row, int column) const
{
    return row >= 0 && row < 4 && column >= 0 && column < 4 && snapshot.cells[(size_t) row][(size_t) column].state != 0;
}

bool MidiStackGridComponent::rowHasCells (int row) const
{
    for (int c = 0; c < 4; ++c)
        if (cellFilled (row, c))
            return true;
    return false;
}

void MidiStackGridComponent::toggleCellPlayback (int row, int column)
{
    if ((unsigned) row >= 4u || (unsigned) column >= 4u)
        return;
    const auto info = grid.getGridPlaybackInfo()[(size_t) row];
    const double position = grid.getClockPpq();
    // A launch still waiting for its position is launched again, not stopped.
    const bool stops = info.playing && snapshot.rows[(size_t) row].liveColumn == column && position >= info.launchPpq;
    const auto where = "row=" + juce::String (row) + " col=" + juce::String (column);
    if (stops)
    {
        QuilloLog::write ("Grid: cell-stop " + where);
        grid.stopRow (row);
    }
    else
    {
        QuilloLog::write ("Grid: cell-play " + where);
        grid.playStackCell (row, column);
    }
    refresh();
}

void MidiStackGridComponent::openCellInLargePreview (int row, int column)
{
    if ((unsigned) row >= 4u || (unsigned) column >= 4u || ! onOpenLargePreview)
        return;
    const auto cell = snapshot.cells[(size_t) row][(size_t) column];
    if (cell.state != 1 || cell.filePath.isEmpty())
        return;
    const juce::File file (cell.filePath);
    NotePattern scratch;
    if (const auto* pattern = getCellDisplayPattern (row, column, scratch))
    {
        const double length = cell.snappedTicks > 0.0 ? cell.snappedTicks / 480.0 : pattern->lastNoteEndBeats;
        onOpenLargePreview (*pattern, file, file.getFileNameWithoutExtension(), row, column, length);
        return;
    }
    if (! file.existsAsFile())
        return;
    patternCache.request (cellPatternKey (cell), cell.filePath, file.getLastModificationTime().toMilliseconds());
    QuilloLog::write ("Grid Lupe: pattern pending, requested thumb row=" + juce::String (row) + " col=" + juce::String (column));
}

//==== Row routing ==============================================================
juce::String MidiStackGridComponent::receiverChoiceLabel (const quillo::ui::GridPort::ReceiverChoice& choice)
{
    return GridRowRouting::receiverChoiceLabel (choice);
}

//==== Drops into the grid ======================================================
bool MidiStackGridComponent::isMidiFilePath (const juce::String& path) { return GridDrops::isMidiFilePath (path); }

bool MidiStackGridComponent::descriptionHasPaths (const juce::var& description)
{
    return GridDrops::descriptionHasPaths (description);
}

//==== Toolbar =================================================================
juce::Rectangle<int> MidiStackGridComponent::getSetMenuButtonBounds() const { return toolbar->getSetMenuButtonBounds(); }

juce::Rectangle<int> MidiStackGridComponent::getExitLearnPillBounds() const { return toolbar->getExitLearnPillBounds(); }

void MidiStackGridComponent::layoutToolbar() { toolbar->layoutToolbar(); }

juce::String MidiStackGridComponent::keyShiftButtonLabel() const { return toolbar->keyShiftButtonLabel(); }

void MidiStackGridComponent::refreshKeyShiftButton() { toolbar->refreshKeyShiftButton(); }

MidiStackGridComponent::ShownTitle MidiStackGridComponent::shownSetTitle() const { return toolbar->shownSetTitle(); }

juce::String MidiStackGridComponent::titleThatFits (const juce::String& title, const juce::Font& font, int room)
{
    return GridToolbar::titleThatFits (title, font, room);
}

//==== Painting ================================================================
void MidiStackGridComponent::paint (juce::Graphics& g) { painter->paint (g); }

void MidiStackGridComponent::paintCell (juce::Graphics& g, juce::Rectangle<int> area, int row, int column, const quillo::master::RowPlayhead& rowInfo, double transportPpq)
{
    painter->paintCell (g, area, row, column, rowInfo, transportPpq);
}

void MidiStackGridComponent::paintRowHeader (juce::Graphics& g, juce::Rectangle<int> header, int row)
{
    painter->paintRowHeader (g, header, row);
}

void MidiStackGridComponent::paintOverChildren (juce::Graphics& g) { painter->paintOverChildren (g); }

//==== Refresh and the tick ====================================================
juce::String MidiStackGridComponent::computeSignature() const { return sync->computeSignature(); }

void MidiStackGridComponent::refresh() { sync->refresh(); }

void MidiStackGridComponent::refreshAfterMutation() { sync->refreshAfterMutation(); }

void MidiStackGridComponent::pruneSelectedCells() { sync->pruneSelectedCells(); }

const NotePattern* MidiStackGridComponent::getCellDisplayPattern (int row, int column, NotePattern& scratch) const
{
    return sync->getCellDisplayPattern (row, column, scratch);
}

void MidiStackGridComponent::clearCellOverlays() { sync->clearCellOverlays(); }

void MidiStackGridComponent::clearTransientState() { sync->clearTransientState(); }

void MidiStackGridComponent::timerCallback() { sync->timerCallback(); }

//==== Transform thumbnails ====================================================
juce::String MidiStackGridComponent::computeTransformInputSignature() const
{
    return transforms->computeTransformInputSignature();
}

void MidiStackGridComponent::regenerateTransformThumbnails() { transforms->regenerateTransformThumbnails(); }

//==== Column suggestions and similar files ====================================
void MidiStackGridComponent::autoFillColumn (int column) { suggestions->autoFillColumn (column); }

void MidiStackGridComponent::clearColumnSuggestions (int column) { suggestions->clearColumnSuggestions (column); }

void MidiStackGridComponent::acceptSuggestion (int row, int column) { suggestions->acceptSuggestion (row, column); }

void MidiStackGridComponent::cycleSuggestion (int row, int column) { suggestions->cycleSuggestion (row, column); }

void MidiStackGridComponent::rejectSuggestion (int row, int column) { suggestions->rejectSuggestion (row, column); }

void MidiStackGridComponent::advanceSimilarCell (int row, int column) { suggestions->advanceSimilarCell (row, column); }

//==== Row variations and re-roll ==============================================
void MidiStackGridComponent::startRowVariations (int row) { rowVariations->startRowVariations (row); }

void MidiStackGridComponent::rerollCell (int row, int column) { rowVariations->rerollCell (row, column); }

//==== Pointer =================================================================
void MidiStackGridComponent::mouseMove (const juce::MouseEvent& e) { pointer->mouseMove (e); }

void MidiStackGridComponent::recomputeOutputHover (juce::Point<int> p) { pointer->recomputeOutputHover (p); }

void MidiStackGridComponent::mouseExit (const juce::MouseEvent& e) { pointer->mouseExit (e); }

void MidiStackGridComponent::mouseDown (const juce::MouseEvent& e) { pointer->mouseDown (e); }

void MidiStackGridComponent::mouseDrag (const juce::MouseEvent& e) { pointer->mouseDrag (e); }

void MidiStackGridComponent::mouseDoubleClick (const juce::MouseEvent& e) { pointer->mouseDoubleClick (e); }

//==== Keys ====================================================================
bool MidiStackGridComponent::keyPressed (const juce::KeyPress& key) { return commands->keyPressed (key); }

//==== Row routing, follow and learn menus =====================================
juce::String MidiStackGridComponent::getRowTargetLabel (int row) const { return popupMenus->getRowTargetLabel (row); }

juce::Rectangle<int> MidiStackGridComponent::getRowChannelPillBounds (int row, juce::String* text) const
{
    return popupMenus->getRowChannelPillBounds (row, text);
}

juce::PopupMenu MidiStackGridComponent::buildReceiverPickMenu (int row, juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices) const
{
    return popupMenus->buildReceiverPickMenu (row, choices);
}

void MidiStackGridComponent::showReceiverPickMenu (int row) { popupMenus->showReceiverPickMenu (row); }

void MidiStackGridComponent::receiverPickChosen (int row, const juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices, int result)
{
    popupMenus->receiverPickChosen (row, choices, result);
}

juce::PopupMenu MidiStackGridComponent::buildChannelMenu (int row) const { return popupMenus->buildChannelMenu (row); }

void MidiStackGridComponent::showChannelMenu (int row) { popupMenus->showChannelMenu (row); }

void MidiStackGridComponent::channelChosen (int row, int result) { popupMenus->channelChosen (row, result); }

juce::PopupMenu MidiStackGridComponent::buildInstrumentMenu (int row) const { return popupMenus->buildInstrumentMenu (row); }

void MidiStackGridComponent::showInstrumentMenu (int row) { popupMenus->showInstrumentMenu (row); }

void MidiStackGridComponent::instrumentChosen (int row, int result) { popupMenus->instrumentChosen (row, result); }

juce::String MidiStackGridComponent::autoRouteRow (int row) { return popupMenus->autoRouteRow (row); }

void MidiStackGridComponent::autoAssignAllRows() { popupMenus->autoAssignAllRows(); }

juce::PopupMenu MidiStackGridComponent::buildFollowMenu() const { return popupMenus->buildFollowMenu(); }

void MidiStackGridComponent::showFollowMenu() { popupMenus->showFollowMenu(); }

void MidiStackGridComponent::followChosen (int result) { popupMenus->followChosen (result); }

juce::PopupMenu MidiStackGridComponent::buildLearnContextMenu (int actionType, int row, int column) const
{
    return popupMenus->buildLearnContextMenu (actionType, row, column);
}

void MidiStackGridComponent::showLearnContextMenu (int actionType, int row, int column, juce::Point<int> screenPosition)
{
    popupMenus->showLearnContextMenu (actionType, row, column, screenPosition);
}

void MidiStackGridComponent::learnMenuChosen (int actionType, int row, int column, int result)
{
    popupMenus->learnMenuChosen (actionType, row, column, result);
}

//==== Cell context menu =======================================================
juce::PopupMenu MidiStackGridComponent::buildCellMenu (int row, int column, CellMenuContext& context) const
{
    return cellMenu->buildCellMenu (row, column, context);
}

void MidiStackGridComponent::showCellMenu (int row, int column, juce::Point<int> screenPosition)
{
    cellMenu->showCellMenu (row, column, screenPosition);
}

void MidiStackGridComponent::cellMenuChosen (const CellMenuContext& context, int result)
{
    cellMenu->cellMenuChosen (context, result);
}

//==== Row labels ==============================================================
void MidiStackGridComponent::cancelRowLabelEdit() { rowLabels->cancelRowLabelEdit(); }

void MidiStackGridComponent::commitRowLabelEdit() { rowLabels->commitRowLabelEdit(); }

void MidiStackGridComponent::teardownRowLabelEditor() { rowLabels->teardownRowLabelEditor(); }

//==== Drops and dragging cells out ============================================
bool MidiStackGridComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return drops->isInterestedInDragSource (details);
}

void MidiStackGridComponent::itemDragEnter (const SourceDetails& details) { drops->itemDragEnter (details); }

void MidiStackGridComponent::itemDragMove (const SourceDetails& details) { drops->itemDragMove (details); }

void MidiStackGridComponent::itemDragExit (const SourceDetails& details) { drops->itemDragExit (details); }

void MidiStackGridComponent::itemDropped (const SourceDetails& details) { drops->itemDropped (details); }

bool MidiStackGridComponent::isInterestedInFileDrag (const juce::StringArray& paths)
{
    return drops->isInterestedInFileDrag (paths);
}

void MidiStackGridComponent::fileDragEnter (const juce::StringArray& paths, int x, int y) { drops->fileDragEnter (paths, x, y); }

void MidiStackGridComponent::fileDragMove (const juce::StringArray& paths, int x, int y) { drops->fileDragMove (paths, x, y); }

void MidiStackGridComponent::fileDragExit (const juce::StringArray& paths) { drops->fileDragExit (paths); }

void MidiStackGridComponent::filesDropped (const juce::StringArray& paths, int x, int y) { drops->filesDropped (paths, x, y); }

void MidiStackGridComponent::performLoad (int row, int column, const juce::File& file, int64_t dbId, double loopStart, double loopLen)
{
    drops->performLoad (row, column, file, dbId, loopStart, loopLen);
}

juce::File MidiStackGridComponent::renderCellDragFile (int row, int column) const
{
    return drops->renderCellDragFile (row, column);
}

//==== Tooltips ================================================================
juce::String MidiStackGridComponent::getTooltip() { return tooltipAt (getLocalPoint (nullptr, juce::Desktop::getMousePosition())); }

juce::String MidiStackGridComponent::tooltipAt (juce::Point<int> p) const { return tooltips->tooltipAt (p); }
