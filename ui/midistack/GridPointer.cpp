/*
 * Turns mouse events on the grid into hover state, port calls, menus and drags. mouseDown offers a
 * press to one area after another (learn mode, context menu, row headers, corner bar, column
 * heads, cells) and the first that claims it ends the search, so the order of the tests decides
 * where areas overlap. cellPress leaves the pressed cell in the model's press state, which
 * mouseDrag reads later to choose between a drag inside the window and a file drag out of it.
 * mouseMove finds the same areas for highlighting, and its tests have to stay in step with the
 * press handlers.
 */
#include "ui/midistack/GridPointer.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "master/playback/StackFollowEngine.h"
#include "ui/midistack/GridCommands.h"
#include "ui/midistack/GridDrops.h"
#include "ui/midistack/GridRowLabelEditor.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/midistack/GridRowVariations.h"

// Works out the whole hover state anew from the pointer position and repaints only if something
// differs from before.
void GridPointer::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const auto geo = view.geometry();
    auto& hover = model.hover();
    const bool pill = view.learnModeOn() && view.getExitLearnPillBounds().contains (p);
    if (pill != hover.exitLearnPill)
    {
        hover.exitLearnPill = pill;
        view.repaint();
    }
    // Copied after the exit pill was updated, so the comparison at the end does not see a change
    // of the pill; that is why the pill has its own repaint above.
    const auto before = hover;

    hover.gridClear = geo.gridTrashButtonBounds().contains (p) && parts.grid.hasLoadedStackCells();
    hover.autoAssign = geo.autoAssignButtonBounds().contains (p);
    hover.followButton = geo.followToggleBounds().contains (p) ? 1 : geo.followArrowBounds().contains (p) ? 2 : 0;

    // Pills, clear buttons and output segments all lie inside their row's header.
    int headerRow = -1;
    // The loop condition ends the search at the first header that contains the point; headerRow
    // stays -1 when none does.
    for (int r = 0; r < 4 && headerRow < 0; ++r)
        if (geo.rowHeader (r).contains (p))
            headerRow = r;
    hover.channelPillRow = headerRow >= 0 && view.getRowChannelPillBounds (headerRow).contains (p) ? headerRow : -1;

    // Reset first, so that leaving a filled cell also drops its highlighted part.
    hover.cell = { -1, -1 };
    hover.part = MidiStackGridModel::body;
    if (const auto [r, c] = view.getCellAt (p); model.cellFilled (r, c))
    {
        hover.cell = { r, c };
        const int state = model.cell (r, c).state;
        if (state == 3)
            hover.part = geo.suggestionDeleteBounds (r, c).contains (p)  ? MidiStackGridModel::remove
                        : geo.suggestionCycleBounds (r, c).contains (p) ? MidiStackGridModel::similar
                                                                          : MidiStackGridModel::body;
        else
        {
            // The first rectangle that contains the point wins. cellPress tests the same parts in
            // the same order, so where two overlap the highlighted part is also the one a press
            // triggers. Keep both orders equal when adding a part.
            const std::pair<juce::Rectangle<int>, int> cellParts[] = {
                { geo.cellPlayButtonBounds (r, c), MidiStackGridModel::play },       { geo.cellDragHandleBounds (r, c), MidiStackGridModel::dragHandle },
                { geo.cellDeleteButtonBounds (r, c), MidiStackGridModel::remove },   { geo.cellMagnifierBounds (r, c), MidiStackGridModel::magnifier },
                { geo.cellOctaveDownBounds (r, c), MidiStackGridModel::octaveDown }, { geo.cellOctaveUpBounds (r, c), MidiStackGridModel::octaveUp },
                { view.getCellKeyShiftToggleBounds (r, c), MidiStackGridModel::keyShift }, { geo.cellSimilarButtonBounds (r, c), MidiStackGridModel::similar },
            };
            for (const auto& [rect, part] : cellParts)
                if (rect.contains (p))
                {
                    hover.part = part;
                    break;
                }
        }
    }
    // Writes all four flags, so the row the pointer has just left loses its highlight too.
    for (int r = 0; r < 4; ++r)
        hover.rowClear[(size_t) r] = r == headerRow && model.rowHasCells (r) && view.getRowTrashButtonBounds (r).contains (p);
    if (headerRow >= 0)
        recomputeOutputHover (p);
    else
        hover.outputRow = hover.outputSegment = -1;

    // The hand cursor is for the header, corner and learn controls; hovering a cell or its parts
    // keeps the normal arrow.
    bool hand = hover.gridClear || hover.autoAssign || hover.followButton != 0 || hover.exitLearnPill || hover.outputSegment >= 0
                || hover.channelPillRow >= 0;
    for (bool hovered : hover.rowClear)
        hand = hand || hovered;
    view.setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (before != hover)
        view.repaint();
}

// Finds the output segment under the point by its index in the row's segment list, not by its
// kind. Leaves both values at -1 when nothing is hit, and does not repaint: mouseMove compares and
// does that.
void GridPointer::recomputeOutputHover (juce::Point<int> p)
{
    auto& hover = model.hover();
    hover.outputRow = hover.outputSegment = -1;
    for (int r = 0; r < 4 && hover.outputRow < 0; ++r)
    {
        const auto segments = view.getRowOutputSegments (r);
        for (size_t i = 0; i < segments.size(); ++i)
            if (segments[i].bounds.contains (p))
            {
                hover.outputRow = r;
                hover.outputSegment = (int) i;
                break;
            }
    }
}

void GridPointer::mouseExit (const juce::MouseEvent&)
{
    if (model.clearHover())
        view.repaint();
    view.setMouseCursor (juce::MouseCursor::NormalCursor);
}

void GridPointer::mouseDown (const juce::MouseEvent& e)
{
    if (view.isShowing())
        view.grabKeyboardFocus();
    // Cleared before any area is tested, so a drag that follows a press on a header or a menu
    // cannot pick up the cell of an earlier press.
    model.press().cell = { -1, -1 };
    model.press().onDragHandle = model.press().dragStarted = false;
    const auto p = e.getPosition();
    const auto geo = view.geometry();

    // In learn mode every press goes to learnPress, so no cell, header or transport control reacts
    // as usual.
    if (view.learnModeOn())
    {
        learnPress (e);
        return;
    }
    if (e.mods.isPopupMenu())
    {
        // Outside the cells a context-menu press does nothing, and it never goes on to the
        // ordinary press handling below.
        const auto [row, column] = view.getCellAt (p);
        if (row >= 0)
            view.showCellMenu (row, column, e.getScreenPosition());
        return;
    }

    for (int r = 0; r < 4; ++r)
    {
        bool handled = false;
        rowHeaderPress (r, p, handled);
        if (handled)
            return;
    }

    if (cornerBarPress (p))
        return;
    // A press in the head band ends here even when it hits no column, so it does not reach the
    // cells or clear the selection.
    if (geo.headBand().contains (p))
        return columnHeadPress (p);

    const auto [r, c] = view.getCellAt (p);
    if (! model.cellFilled (r, c))
    {
        if (model.clearSelection())
            view.repaint();
        QuilloLog::write ("Grid click: empty/no-op at " + juce::String (p.x) + ", " + juce::String (p.y));
        return;
    }
    cellPress (e, r, c);
}

// The corner bar: clear the grid, auto-assign, the follow toggle and its menu, stop all.
bool GridPointer::cornerBarPress (juce::Point<int> p)
{
    // Returns true when the press was claimed. The buttons are tested before the corner area at
    // the end, so that a button lying inside that area keeps its own action instead of stopping
    // everything.
    const auto geo = view.geometry();
    if (parts.grid.hasLoadedStackCells() && geo.gridTrashButtonBounds().contains (p))
    {
        commands.clearGridFromButton();
        return true;
    }
    if (geo.autoAssignButtonBounds().contains (p))
    {
        QuilloLog::write ("Grid click: auto-assign receivers");
        view.autoAssignAllRows();
        return true;
    }
    if (geo.followToggleBounds().contains (p))
    {
        // Follow can be switched off at any time but switched on only while it is not locked. A
        // press on a locked toggle that is off changes nothing, yet still counts as claimed.
        const auto follow = parts.grid.getStackFollowView();
        if (follow.enabled)
            parts.grid.setStackFollowEnabled (false);
        else if (! follow.locked)
            parts.grid.setStackFollowEnabled (true);
        view.repaint();
        return true;
    }
    if (geo.followArrowBounds().contains (p))
    {
        view.showFollowMenu();
        return true;
    }
    if (geo.cornerArea().contains (p))
    {
        QuilloLog::write ("Grid click: STOP");
        commands.stopEverything();
        return true;
    }
    return false;
}

// A column head: its fill button fills or clears the column, the rest plays or stops it.
void GridPointer::columnHeadPress (juce::Point<int> p)
{
    const auto geo = view.geometry();
    for (int c = 0; c < 4; ++c)
    {
        if (geo.columnFillArea (c).contains (p))
        {
            // One active suggestion is enough to make the button clear the column's suggestions.
            // Without any, a column with at least one unfilled cell is auto-filled, and a full
            // column is only refreshed.
            bool suggestions = false, hasEmpty = false;
            for (int r = 0; r < 4; ++r)
            {
                suggestions = suggestions || model.suggestion (r, c).active;
                hasEmpty = hasEmpty || ! model.cellFilled (r, c);
            }
            if (suggestions)
                view.clearColumnSuggestions (c);
            else if (hasEmpty)
                view.autoFillColumn (c);
            view.refresh();
            return;
        }
        if (geo.columnPlayArea (c).contains (p))
        {
            // The column counts as playing as soon as one row plays in it. With row 0 live in
            // column 2 and the other rows silent, a press on head 2 stops the column instead of
            // starting it.
            bool playing = false;
            for (const auto& row : model.snapshot().rows)
                playing = playing || (row.playing && row.liveColumn == c);
            if (playing)
            {
                QuilloLog::write ("Grid click: column-stop col=" + juce::String (c));
                parts.grid.stopStackColumn (c);
            }
            else
            {
                QuilloLog::write ("Grid click: column-play col=" + juce::String (c));
                parts.grid.playStackColumn (c);
            }
            view.refresh();
            return;
        }
    }
    QuilloLog::write ("Grid click: header ignored");
    return;
}

// Handles a press in learn mode. It uses parts.controller directly, so a controller has to be set;
// mouseDown calls it only while learn mode is on.
void GridPointer::learnPress (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (view.getExitLearnPillBounds().contains (p))
    {
        parts.controller->exitLearnMode();
        view.repaint();
        return;
    }
    const auto target = view.geometry().learnTargetAt (p);
    if (! target.isValid())
        return;
    if (e.mods.isPopupMenu())
    {
        view.showLearnContextMenu (target.actionType, target.row, target.column, e.getScreenPosition());
        return;
    }
    const auto learn = parts.controller->getLearnState();
    // Pressing the target that is being learned cancels the learning. Pressing another target
    // starts learning that one, with no cancel in between.
    if (learn.learning && learn.actionType == target.actionType && learn.row == target.row && learn.column == target.column)
        parts.controller->cancelLearning();
    else
        parts.controller->startLearning (target.actionType, target.row, target.column);
    view.repaint();
}

// Tries the controls of one row header. handled starts as true, so each branch that recognises its
// control can simply return, including those that then decide to do nothing; only falling through
// to the end sets it to false and lets mouseDown go on.
void GridPointer::rowHeaderPress (int row, juce::Point<int> p, bool& handled)
{
    handled = true;
    const auto& rowState = model.snapshot().rows[(size_t) row];
    if (view.stackChordFitOn() && view.getChordFitPillBounds (row).contains (p))
    {
        // Row 0 cannot become the anchor and neither can a row without cells; the press is
        // swallowed so that nothing behind the pill reacts.
        if (row == 0 || ! model.rowHasCells (row))
            return;
        // The undo step is taken before the anchor changes, so that it holds the old state. Cell
        // edits in cellPress keep the same order; mute and solo below take no undo step.
        view.pushStackUndoWithOverlays();
        // Pressing the pill of the current anchor row removes the anchor (-1). With anchor 2, a
        // press on row 2 sets -1 and a press on row 3 sets 3.
        parts.grid.setStackChordFitAnchorRow (parts.grid.getStackChordFitAnchorRow() == row ? -1 : row);
        view.refresh();
        return;
    }
    if (view.getRowMuteBounds (row).contains (p))
    {
        parts.grid.setStackRowMuted (row, ! rowState.muted);
        view.refresh();
        return;
    }
    if (view.geometry().rowSoloBounds (row).contains (p))
    {
        parts.grid.setStackRowSoloed (row, ! rowState.soloed);
        view.refresh();
        return;
    }
    if (view.getRowTargetBounds (row).contains (p))
    {
        // A press between two segments finds no match but is still claimed by the target area.
        for (const auto& segment : view.getRowOutputSegments (row))
            if (segment.bounds.contains (p))
            {
                setRowOutputFromSegment (row, segment.kind);
                break;
            }
        return;
    }
    if (view.rowEffectiveGmTarget (row) && view.getRowTargetDetailBounds (row).contains (p))
    {
        view.showInstrumentMenu (row);
        return;
    }
    if (view.getRowChannelPillBounds (row).contains (p))
    {
        view.showChannelMenu (row);
        return;
    }
    if (view.getRowVariationsTileBounds (row).contains (p))
    {
        if (model.rowHasCells (row))
            rowVariations.askOverwriteRow (row);
        return;
    }
    // Unlike the variations tile above, the clear button claims the press only when the row has
    // cells; otherwise the point is left for the areas tested later.
    if (model.rowHasCells (row) && view.getRowTrashButtonBounds (row).contains (p))
    {
        commands.clearRowFromButton (row);
        return;
    }
    handled = false;
}

// Applies the kind of an output segment: 0 removes the row's target, 1 sends the row to the GM
// synth, 2 goes to a Receiver.
void GridPointer::setRowOutputFromSegment (int row, int kind)
{
    if (kind == 0)
    {
        parts.grid.setRowTarget (row, {});
        GridRowRouting::fireRowTargetActivity (row, "none", {});
        view.refresh();
    }
    else if (kind == 1)
    {
        parts.grid.setRowGmTarget (row);
        GridRowRouting::fireRowTargetActivity (row, "gm", {});
        view.refresh();
    }
    else if (kind == 2)
    {
        // The remembered Receiver is looked up only when the row is on GM now, so one press
        // switches it back. In any other case the string is empty and the pick menu opens,
        // provided there are live Receivers; with none, the press has no effect.
        const auto remembered = view.rowEffectiveGmTarget (row) ? parts.grid.resolveRememberedRowTarget (row) : juce::String();
        if (remembered.isNotEmpty())
        {
            parts.grid.setRowTarget (row, remembered);
            GridRowRouting::fireRowTargetActivity (row, "receiver", remembered);
            view.refresh();
        }
        else if (! parts.grid.getLiveReceiverChoices().isEmpty())
        {
            view.showReceiverPickMenu (row);
        }
    }
}

// Handles a press on a filled cell; mouseDown has already sorted out the empty ones. A suggestion
// is rejected, cycled or accepted and never selected. In a cell of state 1 the buttons come first,
// and what is left over selects the cell.
void GridPointer::cellPress (const juce::MouseEvent& e, int r, int c)
{
    const auto geo = view.geometry();
    const auto p = e.getPosition();
    const auto& cell = model.snapshot().cells[(size_t) r][(size_t) c];
    if (cell.state == MidiStack::Cell::Suggestion)
    {
        // The reject button first, as the hover names it: in a small cell the two overlap.
        if (geo.suggestionDeleteBounds (r, c).contains (p))
            return view.rejectSuggestion (r, c);
        if (geo.suggestionCycleBounds (r, c).contains (p))
            return view.cycleSuggestion (r, c);
        return view.acceptSuggestion (r, c);
    }
    if (cell.state == 1)
    {
        if (geo.cellPlayButtonBounds (r, c).contains (p))
            return view.toggleCellPlayback (r, c);
        if (geo.cellDragHandleBounds (r, c).contains (p))
        {
            // The handle only arms a file drag and returns, so grabbing it does not change the
            // selection.
            model.press().cell = { r, c };
            model.press().onDragHandle = true;
            return;
        }
        if (geo.cellDeleteButtonBounds (r, c).contains (p))
        {
            view.pushStackUndoWithOverlays();
            parts.grid.clearStackCell (r, c);
            view.refreshAfterMutation();
            return;
        }
        if (geo.cellMagnifierBounds (r, c).contains (p))
            return view.openCellInLargePreview (r, c);
        // Each button carries its own step, -1 for down and 1 for up, so one body serves both.
        for (const auto& [rect, delta] : { std::make_pair (geo.cellOctaveDownBounds (r, c), -1),
                                           std::make_pair (geo.cellOctaveUpBounds (r, c), 1) })
            if (rect.contains (p))
            {
                view.pushStackUndoWithOverlays();
                parts.grid.setStackCellOctave (r, c, delta);
                view.refresh();
                return;
            }
        if (view.getCellKeyShiftToggleBounds (r, c).contains (p))
        {
            view.pushStackUndoWithOverlays();
            parts.grid.setStackCellKeyShiftEnabled (r, c, ! cell.keyShiftEnabled);
            view.refresh();
            return;
        }
        if (geo.cellSimilarButtonBounds (r, c).contains (p))
            return view.advanceSimilarCell (r, c);
        // The gaps between the buttons of the bottom bar swallow the press, so that a near miss
        // does not select the cell.
        if (geo.cellBottomBarBounds (r, c).contains (p))
            return;
    }
    // Set before the selection changes, so both a plain press and one with the command key can
    // grow into a drag.
    model.press().cell = { r, c };
    model.press().onDragHandle = geo.cellDragHandleBounds (r, c).contains (p);
    // Adds or removes this cell and leaves the row's active variation as it is; only the plain
    // press below passes the cell to the port.
    if (e.mods.isCommandDown())
    {
        model.toggleSelected (r, c);
        view.repaint();
        return;
    }
    model.selectOnly (r, c);
    parts.grid.selectStackRowActiveVariation (r, c);
    QuilloLog::write ("Grid click: cell-select row=" + juce::String (r) + " col=" + juce::String (c));
    view.refresh();
}

// Starts at most one drag for each press, and only after the pointer has moved more than 5 pixels:
// a distance of 5 is still a click, 6 starts the drag.
void GridPointer::mouseDrag (const juce::MouseEvent& e)
{
    if (model.press().dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) <= 5)
        return;
    const auto [r, c] = model.press().cell;
    if (! model.cellFilled (r, c))
        return;
    // Set before anything can fail, so a missing container or an empty file is not tried again on
    // every further mouse move of the same gesture.
    model.press().dragStarted = true;

    if (! model.press().onDragHandle)
    {
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&view);
        if (container == nullptr)
            return;
        // The picture under the pointer is the cell painted once into an image of its own. Its
        // sides are at least 1 pixel, so a collapsed cell still gives a valid image.
        const auto area = view.geometry().cell (r, c);
        juce::Image image (juce::Image::ARGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), true);
        {
            juce::Graphics g (image);
            // paintCell draws at the cell's place in the view, so the origin moves back by that
            // much: a cell at 200, 90 lands at 0, 0 of the image.
            g.setOrigin (-area.getTopLeft());
            view.paintCell (g, area, r, c, parts.grid.getGridPlaybackInfo()[(size_t) r], parts.grid.getClockPpq());
        }
        container->startDragging (GridDrops::cellDragDescription (r, c), &view, juce::ScaledImage (image, 1.0), false);
        return;
    }

    // From the handle the cell leaves as a file. An empty File means there is nothing to drag, and
    // the gesture ends without an activity entry.
    const auto file = view.renderCellDragFile (r, c);
    if (file == juce::File())
        return;
    // The view's own hook takes precedence over the JUCE call when it is set. The false passed to
    // JUCE tells the drop target that it may not move the file.
    if (view.startExternalFileDrag)
        view.startExternalFileDrag (file);
    else
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, &view, nullptr);
    QuilloActivity::logExportDrag ("midistack", 1);
}

void GridPointer::mouseDoubleClick (const juce::MouseEvent& e)
{
    // While a row label editor is open, a second one is not started.
    if (e.mods.isPopupMenu() || rowLabels.editor() != nullptr)
        return;
    for (int r = 0; r < 4; ++r)
        if (view.geometry().rowLabelArea (r).contains (e.getPosition()))
            return rowLabels.openRowLabelEditor (r);
}
