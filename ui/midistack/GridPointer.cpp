#include "ui/midistack/GridPointer.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "ui/midistack/GridCommands.h"
#include "ui/midistack/GridDrops.h"
#include "ui/midistack/GridRowLabelEditor.h"
#include "ui/midistack/GridRowRouting.h"
#include "ui/midistack/GridRowVariations.h"

void GridPointer::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const auto geo = view.geometry();
    const bool pill = view.learnModeOn() && view.getExitLearnPillBounds().contains (p);
    if (pill != view.exitLearnPillHovered)
    {
        view.exitLearnPillHovered = pill;
        view.repaint();
    }
    const auto before = std::make_tuple (view.hoverCell, view.hoverPart, view.gridClearHovered, view.autoAssignHovered, view.followButtonHover,
                                         view.rowClearHovered, view.hoverOutputRow, view.hoverOutputSegment, view.hoverChannelPillRow);

    view.gridClearHovered = geo.gridTrashButtonBounds().contains (p) && view.grid.hasLoadedStackCells();
    view.autoAssignHovered = geo.autoAssignButtonBounds().contains (p);
    view.followButtonHover = geo.followToggleBounds().contains (p) ? 1 : geo.followArrowBounds().contains (p) ? 2 : 0;

    // Pills, clear buttons and output segments all lie inside their row's header.
    int headerRow = -1;
    for (int r = 0; r < 4 && headerRow < 0; ++r)
        if (geo.rowHeader (r).contains (p))
            headerRow = r;
    view.hoverChannelPillRow = headerRow >= 0 && view.getRowChannelPillBounds (headerRow).contains (p) ? headerRow : -1;

    view.hoverCell = { -1, -1 };
    view.hoverPart = MidiStackGridComponent::body;
    if (const auto [r, c] = view.getCellAt (p); view.cellFilled (r, c))
    {
        view.hoverCell = { r, c };
        const int state = view.snapshot.cells[(size_t) r][(size_t) c].state;
        if (state == 3)
            view.hoverPart = geo.suggestionDeleteBounds (r, c).contains (p)  ? MidiStackGridComponent::remove
                        : geo.suggestionCycleBounds (r, c).contains (p) ? MidiStackGridComponent::similar
                                                                          : MidiStackGridComponent::body;
        else
        {
            const std::pair<juce::Rectangle<int>, int> parts[] = {
                { geo.cellPlayButtonBounds (r, c), MidiStackGridComponent::play },       { geo.cellDragHandleBounds (r, c), MidiStackGridComponent::dragHandle },
                { geo.cellDeleteButtonBounds (r, c), MidiStackGridComponent::remove },   { geo.cellMagnifierBounds (r, c), MidiStackGridComponent::magnifier },
                { geo.cellOctaveDownBounds (r, c), MidiStackGridComponent::octaveDown }, { geo.cellOctaveUpBounds (r, c), MidiStackGridComponent::octaveUp },
                { view.getCellKeyShiftToggleBounds (r, c), MidiStackGridComponent::keyShift }, { geo.cellSimilarButtonBounds (r, c), MidiStackGridComponent::similar },
            };
            for (const auto& [rect, part] : parts)
                if (rect.contains (p))
                {
                    view.hoverPart = part;
                    break;
                }
        }
    }
    for (int r = 0; r < 4; ++r)
        view.rowClearHovered[(size_t) r] = r == headerRow && view.rowHasCells (r) && view.getRowTrashButtonBounds (r).contains (p);
    if (headerRow >= 0)
        recomputeOutputHover (p);
    else
        view.hoverOutputRow = view.hoverOutputSegment = -1;

    bool hand = view.gridClearHovered || view.autoAssignHovered || view.followButtonHover != 0 || view.exitLearnPillHovered
                || view.hoverOutputSegment >= 0 || view.hoverChannelPillRow >= 0;
    for (bool hovered : view.rowClearHovered)
        hand = hand || hovered;
    view.setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (before != std::make_tuple (view.hoverCell, view.hoverPart, view.gridClearHovered, view.autoAssignHovered, view.followButtonHover, view.rowClearHovered,
                                   view.hoverOutputRow, view.hoverOutputSegment, view.hoverChannelPillRow))
        view.repaint();
}

void GridPointer::recomputeOutputHover (juce::Point<int> p)
{
    view.hoverOutputRow = view.hoverOutputSegment = -1;
    for (int r = 0; r < 4 && view.hoverOutputRow < 0; ++r)
    {
        const auto segments = view.getRowOutputSegments (r);
        for (size_t i = 0; i < segments.size(); ++i)
            if (segments[i].bounds.contains (p))
            {
                view.hoverOutputRow = r;
                view.hoverOutputSegment = (int) i;
                break;
            }
    }
}

void GridPointer::mouseExit (const juce::MouseEvent&)
{
    bool any = view.hoverCell != std::make_pair (-1, -1) || view.hoverPart != MidiStackGridComponent::body || view.exitLearnPillHovered || view.gridClearHovered
               || view.autoAssignHovered || view.followButtonHover != 0 || view.hoverChannelPillRow >= 0 || view.hoverOutputRow >= 0
               || view.hoverOutputSegment >= 0;
    for (bool hovered : view.rowClearHovered)
        any = any || hovered;
    view.hoverCell = { -1, -1 };
    view.hoverPart = MidiStackGridComponent::body;
    view.exitLearnPillHovered = view.gridClearHovered = view.autoAssignHovered = false;
    view.rowClearHovered = {};
    view.followButtonHover = 0;
    view.hoverChannelPillRow = view.hoverOutputRow = view.hoverOutputSegment = -1;
    if (any)
        view.repaint();
    view.setMouseCursor (juce::MouseCursor::NormalCursor);
}

void GridPointer::mouseDown (const juce::MouseEvent& e)
{
    if (view.isShowing())
        view.grabKeyboardFocus();
    view.pressedCell = { -1, -1 };
    view.pressedOnDragHandle = view.cellDragStarted = false;
    const auto p = e.getPosition();
    const auto geo = view.geometry();

    if (view.learnModeOn())
    {
        learnPress (e);
        return;
    }
    if (e.mods.isPopupMenu())
    {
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
    if (geo.headBand().contains (p))
        return columnHeadPress (p);

    const auto [r, c] = view.getCellAt (p);
    if (! view.cellFilled (r, c))
    {
        if (! view.selectedCells.empty())
        {
            view.selectedCells.clear();
            view.repaint();
        }
        QuilloLog::write ("Grid click: empty/no-op at " + juce::String (p.x) + ", " + juce::String (p.y));
        return;
    }
    cellPress (e, r, c);
}

// The corner bar: clear the grid, auto-assign, the follow toggle and its menu, stop all.
bool GridPointer::cornerBarPress (juce::Point<int> p)
{
    const auto geo = view.geometry();
    if (view.grid.hasLoadedStackCells() && geo.gridTrashButtonBounds().contains (p))
    {
        view.commands->clearGridFromButton();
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
        const auto follow = view.grid.getStackFollowView();
        if (follow.enabled)
            view.grid.setStackFollowEnabled (false);
        else if (! follow.locked)
            view.grid.setStackFollowEnabled (true);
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
        view.commands->stopEverything();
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
            bool suggestions = false, hasEmpty = false;
            for (int r = 0; r < 4; ++r)
            {
                suggestions = suggestions || view.suggestionEntries[(size_t) r][(size_t) c].active;
                hasEmpty = hasEmpty || ! view.cellFilled (r, c);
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
            bool playing = false;
            for (const auto& row : view.snapshot.rows)
                playing = playing || (row.playing && row.liveColumn == c);
            if (playing)
            {
                QuilloLog::write ("Grid click: column-stop col=" + juce::String (c));
                view.grid.stopStackColumn (c);
            }
            else
            {
                QuilloLog::write ("Grid click: column-play col=" + juce::String (c));
                view.grid.playStackColumn (c);
            }
            view.refresh();
            return;
        }
    }
    QuilloLog::write ("Grid click: header ignored");
    return;
}

void GridPointer::learnPress (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (view.getExitLearnPillBounds().contains (p))
    {
        view.controller->exitLearnMode();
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
    const auto learn = view.controller->getLearnState();
    if (learn.learning && learn.actionType == target.actionType && learn.row == target.row && learn.column == target.column)
        view.controller->cancelLearning();
    else
        view.controller->startLearning (target.actionType, target.row, target.column);
    view.repaint();
}

void GridPointer::rowHeaderPress (int row, juce::Point<int> p, bool& handled)
{
    handled = true;
    const auto& rowState = view.snapshot.rows[(size_t) row];
    if (view.stackChordFitOn() && view.getChordFitPillBounds (row).contains (p))
    {
        if (row == 0 || ! view.rowHasCells (row))
            return;
        view.pushStackUndoWithOverlays();
        view.grid.setStackChordFitAnchorRow (view.grid.getStackChordFitAnchorRow() == row ? -1 : row);
        view.refresh();
        return;
    }
    if (view.getRowMuteBounds (row).contains (p))
    {
        view.grid.setStackRowMuted (row, ! rowState.muted);
        view.refresh();
        return;
    }
    if (view.geometry().rowSoloBounds (row).contains (p))
    {
        view.grid.setStackRowSoloed (row, ! rowState.soloed);
        view.refresh();
        return;
    }
    if (view.getRowTargetBounds (row).contains (p))
    {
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
        if (view.rowHasCells (row))
            view.rowVariations->askOverwriteRow (row);
        return;
    }
    if (view.rowHasCells (row) && view.getRowTrashButtonBounds (row).contains (p))
    {
        view.commands->clearRowFromButton (row);
        return;
    }
    handled = false;
}

void GridPointer::setRowOutputFromSegment (int row, int kind)
{
    if (kind == 0)
    {
        view.grid.setRowTarget (row, {});
        GridRowRouting::fireRowTargetActivity (row, "none", {});
        view.refresh();
    }
    else if (kind == 1)
    {
        view.grid.setRowGmTarget (row);
        GridRowRouting::fireRowTargetActivity (row, "gm", {});
        view.refresh();
    }
    else if (kind == 2)
    {
        const auto remembered = view.rowEffectiveGmTarget (row) ? view.grid.resolveRememberedRowTarget (row) : juce::String();
        if (remembered.isNotEmpty())
        {
            view.grid.setRowTarget (row, remembered);
            GridRowRouting::fireRowTargetActivity (row, "receiver", remembered);
            view.refresh();
        }
        else if (! view.grid.getLiveReceiverChoices().isEmpty())
        {
            view.showReceiverPickMenu (row);
        }
    }
}

void GridPointer::cellPress (const juce::MouseEvent& e, int r, int c)
{
    const auto geo = view.geometry();
    const auto p = e.getPosition();
    const auto& cell = view.snapshot.cells[(size_t) r][(size_t) c];
    if (cell.state == MidiStack::Cell::Suggestion)
    {
        if (geo.suggestionCycleBounds (r, c).contains (p))
            return view.cycleSuggestion (r, c);
        if (geo.suggestionDeleteBounds (r, c).contains (p))
            return view.rejectSuggestion (r, c);
        return view.acceptSuggestion (r, c);
    }
    if (cell.state == 1)
    {
        if (geo.cellPlayButtonBounds (r, c).contains (p))
            return view.toggleCellPlayback (r, c);
        if (geo.cellDragHandleBounds (r, c).contains (p))
        {
            view.pressedCell = { r, c };
            view.pressedOnDragHandle = true;
            return;
        }
        if (geo.cellDeleteButtonBounds (r, c).contains (p))
        {
            view.pushStackUndoWithOverlays();
            view.grid.clearStackCell (r, c);
            view.refreshAfterMutation();
            return;
        }
        if (geo.cellMagnifierBounds (r, c).contains (p))
            return view.openCellInLargePreview (r, c);
        for (const auto& [rect, delta] : { std::make_pair (geo.cellOctaveDownBounds (r, c), -1),
                                           std::make_pair (geo.cellOctaveUpBounds (r, c), 1) })
            if (rect.contains (p))
            {
                view.pushStackUndoWithOverlays();
                view.grid.setStackCellOctave (r, c, delta);
                view.refresh();
                return;
            }
        if (view.getCellKeyShiftToggleBounds (r, c).contains (p))
        {
            view.pushStackUndoWithOverlays();
            view.grid.setStackCellKeyShiftEnabled (r, c, ! cell.keyShiftEnabled);
            view.refresh();
            return;
        }
        if (geo.cellSimilarButtonBounds (r, c).contains (p))
            return view.advanceSimilarCell (r, c);
        if (geo.cellBottomBarBounds (r, c).contains (p))
            return;
    }
    view.pressedCell = { r, c };
    view.pressedOnDragHandle = geo.cellDragHandleBounds (r, c).contains (p);
    if (e.mods.isCommandDown())
    {
        if (view.selectedCells.erase ({ r, c }) == 0)
            view.selectedCells.insert ({ r, c });
        view.repaint();
        return;
    }
    view.selectedCells = { { r, c } };
    view.grid.selectStackRowActiveVariation (r, c);
    QuilloLog::write ("Grid click: cell-select row=" + juce::String (r) + " col=" + juce::String (c));
    view.refresh();
}

void GridPointer::mouseDrag (const juce::MouseEvent& e)
{
    if (view.cellDragStarted || juce::roundToInt (e.getDistanceFromDragStart()) <= 5)
        return;
    const auto [r, c] = view.pressedCell;
    if (! view.cellFilled (r, c))
        return;
    view.cellDragStarted = true;

    if (! view.pressedOnDragHandle)
    {
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&view);
        if (container == nullptr)
            return;
        const auto area = view.geometry().cell (r, c);
        juce::Image image (juce::Image::ARGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), true);
        {
            juce::Graphics g (image);
            g.setOrigin (-area.getTopLeft());
            view.paintCell (g, area, r, c, view.grid.getGridPlaybackInfo()[(size_t) r], view.grid.getClockPpq());
        }
        container->startDragging (GridDrops::cellDragDescription (r, c), &view, juce::ScaledImage (image, 1.0), false);
        return;
    }

    const auto file = view.renderCellDragFile (r, c);
    if (file == juce::File())
        return;
    if (view.startExternalFileDrag)
        view.startExternalFileDrag (file);
    else
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, &view, nullptr);
    QuilloActivity::logExportDrag ("midistack", 1);
}

void GridPointer::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || view.rowLabelEditor != nullptr || view.learnModeOn())
        return;
    for (int r = 0; r < 4; ++r)
        if (view.geometry().rowLabelArea (r).contains (e.getPosition()))
            return view.rowLabels->openRowLabelEditor (r);
}
