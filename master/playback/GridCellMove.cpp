/*
 * Moves or copies one cell of the 4 by 4 grid and lets the rows that were sounding follow. Under
 * the context lock it brings the launch records up to date, notes what each row sounds, changes
 * the model and refreshes the pending baselines. The flags and the scope noted there then decide
 * what is published after that block. A column or grid launch goes out as one scene through
 * `GridPlayback`, other launches row by row through the context.
 */
#include "master/playback/GridCellMove.h"

#include "core/stack/MidiStackModel.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/PendingLaunches.h"

#include <memory>

namespace quillo::master
{
namespace
{
bool inGrid (int index) { return index >= 0 && index < 4; }
} // namespace

void moveStackCell (GridContext& context, PendingLaunches& pending, GridPlayback& playback, int sr, int sc, int tr,
                    int tc, bool copy)
{
    context.messageThread.assertCurrentThread();
    if (! inGrid (sr) || ! inGrid (sc) || ! inGrid (tr) || ! inGrid (tc) || (sr == tr && sc == tc))
        return;

    RowFlags changed {};
    bool anySounding = false;
    GridLaunchScope scope;
    RowFlags sounding {};
    {
        const juce::ScopedLock held (context.lock);
        // Comes before `scope` and the reference rows are read, since both depend on the launch
        // records this call may update.
        pending.promoteDuePendingScopeLocked (context.lastTimelinePpq());
        auto& stack = context.stack;
        const auto source = stack.getCell (sr, sc);
        if (source.state == MidiStack::Cell::Empty)
            return;
        scope = pending.scope;
        // Noted before the model and the baselines change, so the flags tell what each row sounded
        // before the drop, not what the edit makes of it.
        for (int row = 0; row < 4; ++row)
            sounding[(size_t) row] = pending.referenceLocked (row).hasNotes != 0;

        if (copy)
        {
            // A copy leaves the active variation of both rows as it is and drops whatever the
            // target cell held.
            stack.setCell (tr, tc, source);
            changed[(size_t) tr] = true;
        }
        else
        {
            const auto target = stack.getCell (tr, tc);
            // Both flags are read before the swap, because the calls below change what they ask
            // about. They make the selection follow the cell: dragging column 0 to column 2 in a
            // row with column 0 active makes column 2 active. An empty target does not count, so
            // no row is switched to the cell just emptied.
            const bool sourceActive = stack.getActiveVariation (sr) == sc;
            const bool targetActive = stack.getActiveVariation (tr) == tc && target.state != MidiStack::Cell::Empty;
            stack.setCell (tr, tc, source);
            stack.setCell (sr, sc, target);
            if (sourceActive)
                stack.setActiveVariation (tr, tc);
            if (targetActive)
                stack.setActiveVariation (sr, sc);
            changed[(size_t) sr] = changed[(size_t) tr] = true;
        }
        pending.refreshPendingBaselineForRowsLocked (changed);
        for (int row = 0; row < 4; ++row)
            anySounding = anySounding || (changed[(size_t) row] && sounding[(size_t) row]);
    }

    if (! anySounding)
    {
        if (context.refreshTransportStartArm != nullptr)
            context.refreshTransportStartArm();
        return;
    }

    if (scope.kind == 2 || scope.kind == 3)
    {
        GridScene scene;
        {
            const juce::ScopedLock held (context.lock);
            for (int row = 0; row < 4; ++row)
            {
                // Read after the swap, so a grid launch picks up the active variations as they
                // were just moved.
                const int column = scope.kind == 2 ? scope.column : context.stack.getActiveVariation (row);
                if (! inGrid (column))
                    continue;
                const auto cell = context.stack.getCell (row, column);
                const bool filled = cell.state != MidiStack::Cell::Empty;
                scene.cells[(size_t) row] = cell;
                scene.participating[(size_t) row] = filled;
                scene.muted[(size_t) row] = context.stack.isRowEffectivelyMuted (row);
                scene.cellIds[(size_t) row] = filled ? CellSnapshot::keyOf (row, column) : 0;
            }
        }
        playback.publishStackScene (scene, context.computeSceneTicks (scene.cells, scene.participating), 0.0, false,
                                    scope.kind == 2 ? scope.column : -1);
    }
    else
    {
        auto snapshot = std::make_unique<CellSnapshot>();
        for (int row = 0; row < 4; ++row)
        {
            // A drag from sounding row 1 to silent row 2 changes both rows but republishes row 1
            // alone.
            if (! changed[(size_t) row] || ! sounding[(size_t) row])
                continue;
            MidiStack::Cell cell;
            int active = 0;
            bool muted = false;
            {
                const juce::ScopedLock held (context.lock);
                active = context.stack.getActiveVariation (row);
                cell = context.stack.getCell (row, active);
                muted = context.stack.isRowEffectivelyMuted (row);
            }
            context.buildRowSnapshot (*snapshot, row, active, cell, muted);
            context.publish (row, *snapshot, nullptr);
        }
    }
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}
} // namespace quillo::master
