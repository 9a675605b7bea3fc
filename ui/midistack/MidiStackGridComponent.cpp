/*
 * The grid's component, which owns the model, the shared parts and one helper object per concern,
 * and forwards most calls to those helpers. The constructor takes a first snapshot, hooks up the
 * chord fit and learn callbacks and starts the timer; from then on each tick goes to GridSync. The
 * helpers work on the same model and parts, so a change made by one is seen by the others. What is
 * implemented here is the set-up and teardown, the cell pattern key, the geometry questions that
 * depend on routing or settings, and the launch and preview of a single cell.
 */
#include "ui/midistack/MidiStackGridComponent.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileTimes.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "master/playback/RowPublisher.h"
#include "ui/midistack/ControllerInputLink.h"
#include "ui/session/ControllerInputPort.h"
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

// Gives a cell its key in the pattern cache. Database ids are positive and used as they are, and
// path hashes are made negative, so the two kinds cannot collide: id 42 gives 42, a path hash of
// 9000 gives -9000. A cell with neither gives -1.
int64_t cellPatternKey (const MidiStack::Cell& cell)
{
    if (cell.dbId > 0)
        return cell.dbId;
    if (cell.filePath.isEmpty())
        return -1;
    const auto h = (int64_t) cell.filePath.hashCode64();
    // A hash of 0 would give the key 0, which belongs to neither range.
    if (h == 0)
        return -1;
    // The most negative hash has no positive counterpart; keep it negative.
    return h == std::numeric_limits<int64_t>::min() ? h : -std::llabs (h);
}

namespace
{
// Builds a link of our own only if the caller gave none and a controller input exists. Otherwise
// the result is null, and with no handed link parts.controller is null too, which is why its users
// test it.
std::unique_ptr<GridControllerLink> inputLinkUnlessHanded (GridControllerLink* handed, quillo::ui::ControllerInputPort& input)
{
    if (handed != nullptr || ! input.hasControllerInput())
        return {};
    return std::make_unique<ControllerInputLink> (input);
}
} // namespace

// C++ initialises members in the order they are declared, whatever the order here. ownedController
// must therefore be declared before parts, which takes its raw pointer, and commands,
// rowVariations and rowLabels before pointer, which dereferences them. The values for parts are
// matched by position. Without a clock from the caller, JUCE's millisecond counter is used.
MidiStackGridComponent::MidiStackGridComponent (quillo::ui::GridPort& g, quillo::ui::ToolSettingsPort& t,
                                                quillo::ui::LibraryPort& l, quillo::ui::OutputPort& o,
                                                quillo::ui::ControllerInputPort& controllerInput, NotePatternCache& cache,
                                                quillo::ui::WindowWorkers& workers, std::shared_ptr<std::atomic<bool>> windowLifetime, GridControllerLink* controllerLink,
                                                Clock clockToUse)
    : ownedController (inputLinkUnlessHanded (controllerLink, controllerInput)),
      parts { g,
              t,
              l,
              o,
              cache,
              workers,
              controllerLink != nullptr ? controllerLink : ownedController.get(),
              clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
              std::move (windowLifetime),
              std::make_shared<std::atomic<bool>> (false),
              // The built-ins alone, shared by the row service and the re-roll.
              std::make_shared<AlgorithmManager>(),
              {},
              juce::ImageCache::getFromMemory (QuilloBinaryData::icon_trash_png, QuilloBinaryData::icon_trash_pngSize),
              juce::ImageCache::getFromMemory (QuilloBinaryData::button_similar_file_png,
                                               QuilloBinaryData::button_similar_file_pngSize) },
      toolbar (std::make_unique<GridToolbar> (*this, model, parts)),
      painter (std::make_unique<GridViewPainter> (*this, model, parts)),
      sync (std::make_unique<GridSync> (*this, model, parts)),
      transforms (std::make_unique<GridTransforms> (*this, model, parts)),
      suggestions (std::make_unique<GridSuggestions> (*this, model, parts)),
      rowVariations (std::make_unique<GridRowVariations> (*this, model, parts)),
      commands (std::make_unique<GridCommands> (*this, model, parts)),
      rowLabels (std::make_unique<GridRowLabelEditor> (*this, model, parts)),
      pointer (std::make_unique<GridPointer> (*this, model, parts, *commands, *rowVariations, *rowLabels)),
      popupMenus (std::make_unique<GridPopupMenus> (*this, model, parts)),
      cellMenu (std::make_unique<GridCellMenu> (*this, model, parts)),
      drops (std::make_unique<GridDropTarget> (*this, model, parts)),
      tooltips (std::make_unique<GridTooltips> (*this, model, parts))
{
    // Filled in here because it needs the algorithm manager that parts has only just created; its
    // place in the list above is left empty. Both then share one manager.
    parts.variationService = std::make_shared<MidiStackVariationService> (parts.algorithmManager);
    setWantsKeyboardFocus (true);
    toolbar->wireButtons();

    // The model needs a snapshot before anything below reads cells or rows from it. The signature
    // follows, so that it describes this first state.
    model.setSnapshot (parts.grid.getMidiStackGridSnapshot(), parts.grid.getLiveReceiverChoices().size());
    model.takePaintSignature (computeSignature());

    // The callbacks hold this pointer and not the component itself. It turns null when the
    // component is deleted, so a late call returns without touching freed memory.
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    parts.grid.setOnStackChordFitChanged ([safe]
    {
        if (safe == nullptr)
            return;
        safe->toolbar->updateChordFitButton();
        // Records the inputs and then rebuilds the thumbnails from them, in the same order as the
        // constructor does below.
        safe->model.takeTransformInputSignature (safe->computeTransformInputSignature());
        safe->regenerateTransformThumbnails();
        safe->repaint();
    });
    toolbar->updateChordFitButton();
    // Takes the snapshot anew before the first thumbnails are made from it, but keeps the Receiver
    // count already read instead of asking for the list again.
    model.setSnapshot (parts.grid.getMidiStackGridSnapshot(), model.liveReceiverCount());
    model.takeTransformInputSignature (computeTransformInputSignature());
    regenerateTransformThumbnails();

    // The listener is registered under this component's address, and the destructor must remove it
    // with the same key. The first callback only repaints; the second handles learn mode being
    // switched on or off.
    if (parts.controller != nullptr)
        parts.controller->addLearnListener (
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

    // Started last, so the first tick finds the snapshot, signatures and thumbnails in place. 33
    // ms is about 30 ticks a second.
    startTimer (33);
}

// Cuts the ways back into this object before its members go: first the port and controller
// callbacks, then the flag for jobs still running, then the timer, and last the row jobs and the
// label editor.
MidiStackGridComponent::~MidiStackGridComponent()
{
    parts.grid.setOnStackChordFitChanged (nullptr);
    if (parts.controller != nullptr)
        parts.controller->removeLearnListener (this);
    // Jobs share ownership of this flag, so it outlives the component, and a result that arrives
    // later can still read it and be dropped.
    parts.destroyedFlag->store (true);
    stopTimer();
    model.cancelAllRowJobs();
    rowLabels->detachEditor();
}

// Called when learn mode is switched on or off. The toolbar is laid out again first, because the
// exit pill takes up room only in learn mode.
void MidiStackGridComponent::learnModeChanged()
{
    layoutToolbar();
    repaint();
    if (learnModeOn())
    {
        // JUCE can give keyboard focus only to a component that is on screen, so a hidden grid
        // does not ask for it.
        if (isShowing())
            grabKeyboardFocus();
        return;
    }
    // The pill vanishes without the mouse moving, so no mouse event would reset its hover state or
    // the cursor.
    model.hover().exitLearnPill = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void MidiStackGridComponent::flashCell (int row, int column)
{
    // The start time comes from parts.now, the same clock the painter measures the flash against;
    // another clock would make it end at once or hang.
    model.flash (row, column, parts.now());
    repaint();
}

//==== Geometry with the processor's state ====================================
GridGeometry::RowOutput MidiStackGridComponent::rowOutput (int row) const
{
    GridGeometry::RowOutput out;
    // Synth and Receiver are found independently, so a row can have both, one or neither.
    out.onSynth = rowEffectiveGmTarget (row);
    // The snapshot pairs a Receiver id with a row. An entry with an empty id does not count as a
    // route, and one matching entry is enough.
    for (const auto& [id, routedRow] : parts.grid.getRoutingSnapshot())
        if (routedRow == row && id.isNotEmpty())
            out.receiverRouted = true;
    return out;
}

bool MidiStackGridComponent::rowEffectiveGmTarget (int row) const
{
    // Out-of-range rows answer false here, so callers may pass a hit-test result such as -1
    // without the port seeing it.
    if (row < 0 || row >= 4)
        return false;
    return parts.grid.getRowGmMirror (row);
}

juce::Rectangle<int> MidiStackGridComponent::getChordFitPillBounds (int r) const
{
    // The geometry holds no settings, so the chord fit switch is passed along with the row.
    return geometry().chordFitPillBounds (r, stackChordFitOn());
}

// The output segments are offered when a Receiver is live or the row still has a route. With no
// live Receiver and only row 2 routed, row 2 keeps its segments and row 0 gets none, so the old
// route can still be reached.
std::vector<GridGeometry::OutSeg> MidiStackGridComponent::getRowOutputSegments (int r) const
{
    // The live Receivers as of the last refresh: hover and hit tests never wait on the registry lock.
    const bool offered = model.liveReceiverCount() > 0 || rowOutput (r).receiverRouted;
    return geometry().rowOutputSegments (r, offered);
}

// Like the Receiver detail and the trash button below, this area moves with the row's output, so
// the routing is read on each call and painting and hit tests agree on the place.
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
    // Tested here because model.cell is read with these numbers before the geometry sees them.
    if (r < 0 || r >= 4 || c < 0 || c >= 4)
        return {};
    return geometry().cellKeyShiftToggleBounds (r, c, keyShiftOn(), model.cell (r, c).state);
}

void MidiStackGridComponent::resized()
{
    if (auto& helpCard = getHelpCard(); helpCard.isVisible())
        helpCard.setBounds (getLocalBounds());
    layoutToolbar();
}

// Names the rows that are fitted to the anchor, leaving out the anchor itself: anchor 1 gives
// Melody, anchor 3 gives Bass, and any other row gives both joined by a plus sign.
juce::String MidiStackGridComponent::fittedStackRows (int anchorRow)
{
    juce::StringArray rows;
    if (anchorRow != 1)
        rows.add (TRANS ("Bass"));
    if (anchorRow != 3)
        rows.add (TRANS ("Melody"));
    return rows.joinIntoString (" + ");
}

// Words a follow period for display: 0 is one pass, 1 is every bar, and 4 gives "every 4 bars".
// The text is translated before the number goes in, so a translation can put the number where its
// grammar wants it.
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
    // The port saves the stack and the model notes the overlays that belong to it. The two must be
    // called as a pair, or an undo would bring back cells without their matching overlays.
    parts.grid.pushUndoSnapshot();
    model.rememberUndo();
}

void MidiStackGridComponent::visibilityChanged()
{
    // isShowing also covers hidden parents. Closing the card here keeps it from still being open
    // when the grid comes back.
    if (! isShowing())
        getHelpCard().close();
}

//==== One loaded cell ==========================================================
void MidiStackGridComponent::toggleCellPlayback (int row, int column)
{
    // The cast to unsigned catches negative numbers with the same comparison: -1 becomes
    // 4294967295, which is not below 4.
    if ((unsigned) row >= 4u || (unsigned) column >= 4u)
        return;
    const auto info = parts.grid.getGridPlaybackInfo()[(size_t) row];
    // Compared with the launch position to tell a sounding cell from a waiting one. With launchPpq
    // at 16, a click at 14.5 launches the cell again and a click at 16 or later stops the row.
    const double position = parts.grid.getClockPpq();
    // A launch still waiting for its position is launched again, not stopped.
    const bool stops = info.playing && model.snapshot().rows[(size_t) row].liveColumn == column && position >= info.launchPpq;
    const auto where = "row=" + juce::String (row) + " col=" + juce::String (column);
    if (stops)
    {
        QuilloLog::write ("Grid: cell-stop " + where);
        parts.grid.stopRow (row);
    }
    else
    {
        QuilloLog::write ("Grid: cell-play " + where);
        parts.grid.playStackCell (row, column);
    }
    // Shows the new state at once instead of waiting for the next tick.
    refresh();
}

// Opens the cell's notes in the large preview if they are at hand, and otherwise only asks the
// cache to load them. In that second case nothing opens now; a later call succeeds once the
// pattern has arrived.
void MidiStackGridComponent::openCellInLargePreview (int row, int column)
{
    if ((unsigned) row >= 4u || (unsigned) column >= 4u || ! onOpenLargePreview)
        return;
    const auto cell = model.cell (row, column);
    // Only state 1 with a file path qualifies, because the preview is given the file along with
    // the notes.
    if (cell.state != 1 || cell.filePath.isEmpty())
        return;
    const juce::File file (cell.filePath);
    NotePattern scratch;
    if (const auto* pattern = getCellDisplayPattern (row, column, scratch))
    {
        // The snapped length wins over the notes, so silence at the end of a loop is kept: 7680
        // ticks divided by 480 gives 16 beats. Without it, the end of the last note is the length.
        const double length = cell.snappedTicks > 0.0 ? cell.snappedTicks / 480.0 : pattern->lastNoteEndBeats;
        // The pattern may live in scratch, which ends with this method, so the receiver must copy
        // what it wants to keep.
        onOpenLargePreview (*pattern, file, file.getFileNameWithoutExtension(), row, column, length);
        return;
    }
    if (! file.existsAsFile())
        return;
    // The modification time goes with the request, so the cache can tell a changed file from the
    // one it read before. The key must be the one getCellDisplayPattern's callers use.
    parts.patternCache.request (cellPatternKey (cell), cell.filePath, quillo::platform::modificationTimeMs (file));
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
juce::TextButton& MidiStackGridComponent::getChordFitButton() noexcept { return toolbar->chordFitButton(); }

juce::TextButton& MidiStackGridComponent::getKeyShiftButton() noexcept { return toolbar->keyShiftButton(); }

quillo::ui::StyledButton& MidiStackGridComponent::getSetMenuButton() noexcept { return toolbar->setMenuButton(); }

quillo::ui::StyledButton& MidiStackGridComponent::getMidiControllerButton() noexcept { return toolbar->midiControllerButton(); }

quillo::ui::StyledButton& MidiStackGridComponent::getHelpButton() noexcept { return toolbar->helpButton(); }

quillo::ui::HelpCardOverlay& MidiStackGridComponent::getHelpCard() noexcept { return toolbar->helpCard(); }

const quillo::ui::HelpCardOverlay& MidiStackGridComponent::getHelpCard() const noexcept { return toolbar->helpCard(); }

MidiStackGridComponent::StackToolButtonLAF* MidiStackGridComponent::getKeyShiftLaf() const noexcept { return toolbar->keyShiftLaf(); }

MidiStackGridComponent::StackToolButtonLAF* MidiStackGridComponent::getChordFitLaf() const noexcept { return toolbar->chordFitLaf(); }

juce::Rectangle<int> MidiStackGridComponent::getSetMenuButtonBounds() const { return toolbar->getSetMenuButtonBounds(); }

juce::Rectangle<int> MidiStackGridComponent::getExitLearnPillBounds() const { return toolbar->getExitLearnPillBounds(); }

void MidiStackGridComponent::layoutToolbar() { toolbar->layoutToolbar(); }

juce::String MidiStackGridComponent::keyShiftButtonLabel() const { return toolbar->keyShiftButtonLabel(); }

void MidiStackGridComponent::refreshKeyShiftButton() { toolbar->refreshKeyShiftButton(); }

MidiStackGridComponent::ShownTitle MidiStackGridComponent::shownSetTitle() const { return toolbar->shownSetTitle(); }

juce::String MidiStackGridComponent::shownSetName (const juce::String& setName)
{
    // Only the model's placeholder name is translated. It is stored untranslated, so this
    // comparison holds in any language; other names are shown as they were given.
    return setName == MidiStackModel::untitledSetName ? juce::translate (MidiStackModel::untitledSetName) : setName;
}

juce::String MidiStackGridComponent::titleThatFits (const juce::String& title, const juce::Font& font, int room)
{
    return GridToolbar::titleThatFits (title, font, room);
}

//==== Painting ================================================================
void MidiStackGridComponent::paint (juce::Graphics& g) { painter->paint (g); }

// Paints a single cell with playback values chosen by the caller, so it does not need a full
// paint. The painter checks row and column itself.
void MidiStackGridComponent::paintCell (juce::Graphics& g, juce::Rectangle<int> area, int row, int column, const quillo::master::RowPlayhead& rowInfo, double transportPpq)
{
    painter->paintCell (g, area, row, column, rowInfo, transportPpq);
}

void MidiStackGridComponent::paintRowHeader (juce::Graphics& g, juce::Rectangle<int> header, int row)
{
    painter->paintRowHeader (g, header, row);
}

// JUCE calls this after the child components have been painted, which is why the exit pill is
// drawn here and not in paint.
void MidiStackGridComponent::paintOverChildren (juce::Graphics& g) { painter->paintOverChildren (g); }

//==== Refresh and the tick ====================================================
juce::String MidiStackGridComponent::computeSignature() const { return sync->computeSignature(); }

void MidiStackGridComponent::refresh() { sync->refresh(); }

void MidiStackGridComponent::refreshAfterMutation() { sync->refreshAfterMutation(); }

void MidiStackGridComponent::pruneSelectedCells() { model.pruneSelection(); }

// Finds the notes to show for a cell, or null when there are none yet. The result may point into
// scratch or into storage held elsewhere, so use it only while scratch is alive, and do not keep
// it across a refresh.
const NotePattern* MidiStackGridComponent::getCellDisplayPattern (int row, int column, NotePattern& scratch) const
{
    return sync->getCellDisplayPattern (row, column, scratch);
}

// Changes the model only. A caller that wants the change seen at once has to repaint, which
// clearTransientState does for itself.
void MidiStackGridComponent::clearCellOverlays() { model.clearCellOverlays(); }

void MidiStackGridComponent::clearTransientState()
{
    model.clearTransientState();
    repaint();
}

// Runs on the message thread about 30 times a second, so slow work here would hold up the whole
// interface.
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

// The new notes are not there when this returns: a re-roll runs as a job on a worker lane and its
// result is posted back later.
void MidiStackGridComponent::rerollCell (int row, int column) { rowVariations->rerollCell (row, column); }

//==== Pointer =================================================================
void MidiStackGridComponent::mouseMove (const juce::MouseEvent& e) { pointer->mouseMove (e); }

// Takes a bare point and not a mouse event, so the hover can be worked out again for a pointer
// that has not moved after the segments under it have changed.
void MidiStackGridComponent::recomputeOutputHover (juce::Point<int> p) { pointer->recomputeOutputHover (p); }

void MidiStackGridComponent::mouseExit (const juce::MouseEvent& e) { pointer->mouseExit (e); }

void MidiStackGridComponent::mouseDown (const juce::MouseEvent& e) { pointer->mouseDown (e); }

void MidiStackGridComponent::mouseDrag (const juce::MouseEvent& e) { pointer->mouseDrag (e); }

void MidiStackGridComponent::mouseDoubleClick (const juce::MouseEvent& e) { pointer->mouseDoubleClick (e); }

//==== Keys ====================================================================
bool MidiStackGridComponent::keyPressed (const juce::KeyPress& key) { return commands->keyPressed (key); }

//==== Row routing, follow and learn menus =====================================
juce::String MidiStackGridComponent::getRowTargetLabel (int row) const { return popupMenus->getRowTargetLabel (row); }

// The text pointer is an extra output: the painter passes one to get the pill's wording together
// with its bounds.
juce::Rectangle<int> MidiStackGridComponent::getRowChannelPillBounds (int row, juce::String* text) const
{
    return popupMenus->getRowChannelPillBounds (row, text);
}

// Fills choices with the Receivers the menu lists. The same list has to go to receiverPickChosen,
// because the live Receivers can change while the menu is open and a result would then point at
// the wrong one.
juce::PopupMenu MidiStackGridComponent::buildReceiverPickMenu (int row, juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices) const
{
    return popupMenus->buildReceiverPickMenu (row, choices);
}

void MidiStackGridComponent::showReceiverPickMenu (int row) { popupMenus->showReceiverPickMenu (row); }

// A JUCE popup menu reports 0 when it is dismissed without a choice.
void MidiStackGridComponent::receiverPickChosen (int row, const juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices, int result)
{
    popupMenus->receiverPickChosen (row, choices, result);
}

// The menus are split in three: build makes the menu without showing it, show opens it, and chosen
// acts on the result number. Item numbers are thus an agreement between build and chosen and must
// be changed in both.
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

// The position is in screen coordinates, unlike the points given to tooltipAt and
// recomputeOutputHover, which are local to this component.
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
    // Records in context what the menu was built for. cellMenuChosen gets it back, so the choice
    // applies to that cell even if the selection has changed meanwhile.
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

// The editor belongs to rowLabels; callers should fetch it anew each time and not store the
// pointer.
juce::TextEditor* MidiStackGridComponent::getRowLabelEditor() const noexcept { return rowLabels->editor(); }

//==== Drops and dragging cells out ============================================
bool MidiStackGridComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return drops->isInterestedInDragSource (details);
}

// The item methods serve drags that begin inside the program, the file methods below those that
// come from the system. JUCE treats them as separate interfaces, and both end in the same
// GridDropTarget.
void MidiStackGridComponent::itemDragEnter (const SourceDetails& details) { drops->itemDragEnter (details); }

void MidiStackGridComponent::itemDragMove (const SourceDetails& details) { drops->itemDragMove (details); }

void MidiStackGridComponent::itemDragExit (const SourceDetails& details) { drops->itemDragExit (details); }

void MidiStackGridComponent::itemDropped (const SourceDetails& details) { drops->itemDropped (details); }

bool MidiStackGridComponent::isInterestedInFileDrag (const juce::StringArray& paths)
{
    return drops->isInterestedInFileDrag (paths);
}

// x and y are relative to this component, so they can be compared with the cell geometry directly.
void MidiStackGridComponent::fileDragEnter (const juce::StringArray& paths, int x, int y) { drops->fileDragEnter (paths, x, y); }

void MidiStackGridComponent::fileDragMove (const juce::StringArray& paths, int x, int y) { drops->fileDragMove (paths, x, y); }

void MidiStackGridComponent::fileDragExit (const juce::StringArray& paths) { drops->fileDragExit (paths); }

void MidiStackGridComponent::filesDropped (const juce::StringArray& paths, int x, int y) { drops->filesDropped (paths, x, y); }

void MidiStackGridComponent::performLoad (int row, int column, const juce::File& file, int64_t dbId, double loopStart, double loopLen)
{
    drops->performLoad (row, column, file, dbId, loopStart, loopLen);
}

// Only produces the file for a cell; starting the drag is left to the caller.
juce::File MidiStackGridComponent::renderCellDragFile (int row, int column) const
{
    return drops->renderCellDragFile (row, column);
}

//==== Tooltips ================================================================
juce::String MidiStackGridComponent::getTooltip() { return tooltipAt (getLocalPoint (nullptr, juce::Desktop::getMousePosition())); }

// Takes the point as an argument, so a tooltip can be asked for without a real mouse. getTooltip
// above supplies the pointer's screen position converted to local coordinates.
juce::String MidiStackGridComponent::tooltipAt (juce::Point<int> p) const { return tooltips->tooltipAt (p); }
