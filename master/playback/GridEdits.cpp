/*
 * Applies edits to the 4 by 4 grid and carries them over to rows that play or wait to launch. The
 * usual path is to change the model under the context lock, refresh the baselines of waiting
 * launches, publish new row snapshots after the block ends and then refresh the transport start
 * arm. A new snapshot is either rebuilt from the cell or made by altering a copy of the row's
 * current one. Snapshots rebuilt for an armed row keep its launch position and clock, while mute
 * and solo drop waiting launches. Label, selection and undo calls change the model or the undo
 * slot and publish nothing.
 */
#include "master/playback/GridEdits.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackTiming.h"
#include "master/playback/GridContext.h"
#include "master/playback/PendingLaunches.h"

#include <cmath>
#include <memory>

namespace quillo::master
{
namespace
{
    bool validIndex (int index) { return index >= 0 && index < 4; }

    // Gives a valid column even for an empty row, where it returns 0, so the result can be made
    // active without a check. With columns 2 and 3 filled it returns 2. The caller holds the lock.
    int firstOccupiedColumn (const MidiStackModel& stack, int row)
    {
        for (int column = 0; column < 4; ++column)
            if (stack.getCell (row, column).state != MidiStack::Cell::Empty)
                return column;
        return 0;
    }

    // Does not check the index; callers validate the row first.
    RowFlags onlyRow (int row)
    {
        RowFlags rows {};
        rows[(size_t) row] = true;
        return rows;
    }
} // namespace

GridEdits::GridEdits (GridContext& c, PendingLaunches& p, std::function<void()>& chordFitChanged)
    : context (c), pending (p), onStackChordFitChanged (chordFitChanged)
{
}

// Called after the lock block of the clear has ended. The transport arm is refreshed last, when
// the rows are out, and also when no row was flagged.
void GridEdits::finishClear (const RowFlags& rows)
{
    for (int row = 0; row < 4; ++row)
        if (rows[(size_t) row])
            context.publishForRow (row);
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}

void GridEdits::clearStackCell (int row, int column)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row) || ! validIndex (column))
        return;
    {
        const juce::ScopedLock held (context.lock);
        context.stack.clearCell (row, column);
        // Must follow the clear, or the search could find the very cell being removed. With
        // columns 0 and 2 filled and 0 active, clearing column 0 makes column 2 active; clearing
        // column 2 leaves the selection alone.
        if (context.stack.getActiveVariation (row) == column)
            context.stack.setActiveVariation (row, firstOccupiedColumn (context.stack, row));
        // Runs last in the block so that it meets the model with the cell gone and the new
        // selection in place.
        pending.refreshPendingBaselineForRowsLocked (onlyRow (row));
    }
    finishClear (onlyRow (row));
}

void GridEdits::clearStackRow (int row)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row))
        return;
    {
        const juce::ScopedLock held (context.lock);
        for (int column = 0; column < 4; ++column)
            context.stack.clearCell (row, column);
        // Nothing is left to choose from, so the selection takes the same column 0 that
        // `firstOccupiedColumn` gives for an empty row.
        context.stack.setActiveVariation (row, 0);
        pending.refreshPendingBaselineForRowsLocked (onlyRow (row));
    }
    finishClear (onlyRow (row));
}

void GridEdits::clearStackColumn (int column)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (column))
        return;
    RowFlags rows {};
    {
        const juce::ScopedLock held (context.lock);
        // Noted before the clear, so the flags show which rows had this column active beforehand.
        // With active columns 1, 1, 0 and 2, clearing column 1 flags rows 0 and 1; the other two
        // lose a cell but are neither refreshed nor republished.
        for (int row = 0; row < 4; ++row)
            rows[(size_t) row] = context.stack.getActiveVariation (row) == column;
        context.stack.clearColumn (column);
        for (int row = 0; row < 4; ++row)
            if (rows[(size_t) row])
                context.stack.setActiveVariation (row, firstOccupiedColumn (context.stack, row));
        pending.refreshPendingBaselineForRowsLocked (rows);
    }
    finishClear (rows);
}

void GridEdits::clearStackAll()
{
    context.messageThread.assertCurrentThread();
    // All rows are flagged whatever they held, so even a silent row is published again.
    const RowFlags rows { true, true, true, true };
    {
        const juce::ScopedLock held (context.lock);
        for (int column = 0; column < 4; ++column)
            context.stack.clearColumn (column);
        for (int row = 0; row < 4; ++row)
            context.stack.setActiveVariation (row, 0);
        pending.refreshPendingBaselineForRowsLocked (rows);
    }
    finishClear (rows);
}

void GridEdits::setStackRowMuted (int row, bool muted) { setMuteOrSolo (row, muted, false); }
void GridEdits::setStackRowSoloed (int row, bool soloed) { setMuteOrSolo (row, soloed, true); }

// Shared path of mute and solo. It does not rebuild from the cells: it copies what each row sounds
// now, changes the mute flag in the copy and publishes that, so no file timing, key shift or chord
// fit is worked out again.
void GridEdits::setMuteOrSolo (int row, bool value, bool solo)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row))
        return;
    ActivityEvent event;
    event.category = ActivityCategory::MidiStack;
    event.name = solo ? "midistack.row.solo" : "midistack.row.mute";
    event.message = solo ? "Soloed stack row" : "Muted stack row";
    event.details.set ("row", juce::String (row));
    // Switching on and off send the same event name; the detail value 1 or 0 tells them apart.
    event.details.set (solo ? "soloed" : "muted", value ? "1" : "0");
    QuilloActivity::dispatch (event);

    auto copies = std::make_unique<std::array<CellSnapshot, 4>>();
    {
        const juce::ScopedLock held (context.lock);
        // The model changes first because the effective mutes read below depend on it. Soloing one
        // row can alter the effective mute of the others, which is why all four rows are copied.
        if (solo)
            context.stack.setRowSoloed (row, value);
        else
            context.stack.setRowMuted (row, value);
        // Every row goes on with what it sounds now, under its new mute; waiting launches are dropped.
        for (int r = 0; r < 4; ++r)
        {
            auto& copy = (*copies)[(size_t) r];
            copy = pending.referenceLocked (r);
            copy.muted = context.stack.isRowEffectivelyMuted (r) ? 1 : 0;
        }
        // Must come after the copies: `referenceLocked` reads the launch state that this call
        // clears.
        pending.resetAllRecordsLocked();
    }
    for (int r = 0; r < 4; ++r)
    {
        auto& copy = (*copies)[(size_t) r];
        // The copy still carries the id and launch timing of its source. It gets a new id, and
        // position 0 with no transport start takes away any timing it was launched with.
        copy.snapshotId = context.nextSnapshotId();
        copy.launchPpq = 0.0;
        copy.startWithTransport = 0;
        context.publish (r, copy, nullptr);
    }
    {
        const juce::ScopedLock held (context.lock);
        // Left until all four rows are published, so the check for silence comes after the new
        // state has gone out.
        pending.resetScopeIfSilentLocked();
    }
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}

// Rebuilds the row's snapshot from the edited cell, provided that cell is the live one. A false
// result means the edit stays in the model and there is nothing to publish. The caller holds the
// lock and must have changed the model already, since the cell is read again here.
bool GridEdits::buildLiveCellLocked (int row, int column, CellSnapshot& snapshot)
{
    pending.promoteDuePendingScopeLocked (context.lastTimelinePpq());
    if (liveColumnOf (context.published (row), row) != column)
        return false;
    const auto cell = context.stack.getCell (row, column);
    context.buildRowSnapshotLocked (snapshot, row, column, cell);
    const auto& record = pending.record (row);
    // Keeps a waiting launch waiting: a row armed for position 64 on the host clock gets 64 and
    // `launchOnHost` 1 in place of the 0 that a fresh build carries. The baseline is refreshed
    // too, because the model changed beneath it. A cell without notes keeps position 0.
    if (record.armed && snapshot.hasNotes != 0)
    {
        snapshot.launchPpq = record.launchPpq;
        snapshot.launchOnHost = record.internalClock ? 0 : 1;
        pending.refreshPendingBaselineForRowsLocked (onlyRow (row));
    }
    return true;
}

void GridEdits::setStackRowLabel (int row, const juce::String& label)
{
    context.messageThread.assertCurrentThread();
    const juce::ScopedLock held (context.lock);
    context.stack.setRowLabel (row, label);
}

void GridEdits::pushStackUndoSnapshot()
{
    context.messageThread.assertCurrentThread();
    const juce::ScopedLock held (context.lock);
    // Replaces any earlier step, as there is a single slot. The edits in this class do not fill it
    // themselves, so a caller that wants to undo an edit pushes before making it.
    context.stackUndoSnapshot = context.stack.makeSnapshot();
}

bool GridEdits::hasStackUndoSnapshot() const
{
    context.messageThread.assertCurrentThread();
    const juce::ScopedLock held (context.lock);
    return context.stackUndoSnapshot.has_value();
}

bool GridEdits::applyStackUndoSnapshot()
{
    context.messageThread.assertCurrentThread();
    const juce::ScopedLock held (context.lock);
    auto& slot = context.stackUndoSnapshot;
    if (! slot.has_value())
        return false;
    // The slot is emptied before the step is applied, so each step works once and a second call
    // returns false. Only the model is restored; no row is published here.
    const auto step = std::move (*slot);
    slot.reset();
    context.stack.applySnapshot (step);
    return true;
}

// Changes a row without rebuilding it from its cell. `modelChange` edits the stack first, then
// `change` adjusts a copy of the row's published snapshot and can read the edited stack. Both run
// with the lock held.
void GridEdits::republishRowChange (int row, const std::function<void (MidiStackModel&)>& modelChange,
                                   const std::function<void (CellSnapshot&, const MidiStackModel&)>& change)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row))
        return;
    auto copy = std::make_unique<CellSnapshot>();
    {
        const juce::ScopedLock held (context.lock);
        modelChange (context.stack);
        pending.promoteDuePendingScopeLocked (context.clock.clockPpq.load());
        *copy = context.published (row);
        change (*copy, context.stack);
        const auto& launch = pending.record (row);
        // Tested after `change`, so an edit that leaves the row without notes loses its launch
        // position, while an armed row with notes keeps its position and clock.
        if (launch.armed && copy->hasNotes != 0)
        {
            copy->launchPpq = launch.launchPpq;
            copy->launchOnHost = launch.internalClock ? 0 : 1;
            pending.refreshPendingBaselineForRowsLocked (onlyRow (row));
        }
        else
        {
            copy->launchPpq = 0.0;
        }
    }
    // The copy came with the id of the published snapshot, so it needs one of its own before it
    // goes out.
    copy->snapshotId = context.nextSnapshotId();
    copy->startWithTransport = 0;
    publishEdited (row, *copy);
}

void GridEdits::publishEdited (int row, const CellSnapshot& snapshot)
{
    context.publish (row, snapshot, nullptr);
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}

void GridEdits::setStackCellOctave (int row, int column, int delta)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row) || ! validIndex (column))
        return;
    auto snapshot = std::make_unique<CellSnapshot>();
    {
        const juce::ScopedLock held (context.lock);
        // The model is changed even when the cell is not live; it then sounds with the new octave
        // at its next build. A nonzero delta goes on even if the returned offset is 0, and just a
        // zero delta with a zero offset stops here.
        const int offset = context.stack.adjustCellOctave (row, column, delta);
        if (delta == 0 && offset == 0)
            return;
        if (! buildLiveCellLocked (row, column, *snapshot))
            return;
    }
    publishEdited (row, *snapshot);
}

// Takes no region: it resets the loop to zero and has the cell's timing worked out again. The
// timing is computed on a copy between two short lock blocks, so the lock is not held during that
// work.
void GridEdits::setStackCellLoopRegion (int row, int column)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row) || ! validIndex (column))
        return;
    MidiStack::Cell cell;
    {
        const juce::ScopedLock held (context.lock);
        cell = context.stack.getCell (row, column);
    }
    if (cell.state == MidiStack::Cell::Empty)
        return;
    cell.loopStartBeats = 0.0;
    cell.loopLenBeats = 0.0;
    computeCellTimingForFile (cell, row);
    auto snapshot = std::make_unique<CellSnapshot>();
    {
        const juce::ScopedLock held (context.lock);
        // The whole copy is written back, not just the loop fields. What keeps another grid edit
        // from slipping in between the two blocks is the message-thread rule.
        context.stack.setCell (row, column, cell);
        if (! buildLiveCellLocked (row, column, *snapshot))
            return;
    }
    publishEdited (row, *snapshot);
}

void GridEdits::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row) || ! validIndex (column))
        return;
    auto snapshot = std::make_unique<CellSnapshot>();
    bool republish = false;
    {
        const juce::ScopedLock held (context.lock);
        // A false result ends the call before any launch state is touched.
        if (! context.stack.setCellKeyShiftEnabled (row, column, enabled))
            return;
        pending.promoteDuePendingScopeLocked (context.lastTimelinePpq());
        // True when any other row is armed or sounds, which matters for the chord-fit test below.
        bool otherBusy = false;
        for (int r = 0; r < 4; ++r)
            if (r != row)
                otherBusy = otherBusy || pending.record (r).armed || context.published (r).hasNotes != 0;
        const auto& published = context.published (row);
        // The row is rebuilt at once only if it sounds this very cell from a launch of kind 1 and
        // has no launch waiting. With the chord fit on and another row busy, as when row 2 is
        // toggled while row 3 sounds, just the model changes.
        republish = pending.scope.kind == 1 && published.hasNotes != 0
                    && published.cellKey == CellSnapshot::keyOf (row, column) && ! pending.record (row).armed
                    && ! (otherBusy && context.stackChordFitEnabled);
        if (republish)
        {
            const auto cell = context.stack.getCell (row, column);
            context.buildRowSnapshotLocked (*snapshot, row, column, cell);
        }
    }
    if (republish)
        context.publish (row, *snapshot, nullptr);
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}

void GridEdits::selectStackRowActiveVariation (int row, int column)
{
    context.messageThread.assertCurrentThread();
    if (! validIndex (row) || ! validIndex (column))
        return;
    {
        const juce::ScopedLock held (context.lock);
        // Changes the selection alone: a sounding row goes on with its present snapshot, and later
        // builds that ask for the active variation see the new column.
        context.stack.setActiveVariation (row, column);
    }
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}

// Changes the anchor and refits the rows in play in four steps: read a plan for each row under the
// lock, build snapshots and baselines from the plans without it, store the baselines under the
// lock again, then publish. The drum row is refused as an anchor; -1 means no choice, which leaves
// the search to row 2 and then row 3.
void GridEdits::setStackChordFitAnchorRow (int anchorRow)
{
    context.messageThread.assertCurrentThread();
    if (anchorRow != -1 && anchorRow != 1 && anchorRow != 2 && anchorRow != 3)
        return;
    // What has to be known about a row once the lock is released: the cell to publish, the launch
    // it may be waiting for, and the cell to go back to as that launch's baseline.
    struct RowPlan
    {
        bool inPlay = false;
        int target = -1;
        MidiStack::Cell cell;
        bool muted = false;
        bool armed = false;
        double launchPpq = 0.0;
        bool internalClock = false;
        int baselineColumn = -1;
        MidiStack::Cell baselineCell;
    };
    std::array<RowPlan, 4> plans;
    bool anyInPlay = false, switchOn = false;
    GridLaunchScope scope;
    {
        const juce::ScopedLock held (context.lock);
        if (context.stack.getKeyFitAnchorRow() == anchorRow)
            return;
        pending.promoteDuePendingScopeLocked (context.lastTimelinePpq());
        context.stack.setKeyFitAnchorRow (anchorRow);
        switchOn = context.stackChordFitEnabled;
        scope = pending.scope;
        for (int row = 0; row < 4; ++row)
        {
            auto& plan = plans[(size_t) row];
            const auto& record = pending.record (row);
            const auto& published = context.published (row);
            plan.inPlay = record.armed || published.hasNotes != 0;
            anyInPlay = anyInPlay || plan.inPlay;
            // An armed launch decides first, then the launched column, then the cell named by the
            // published snapshot, and last the active variation. A row that sounds column 0 and is
            // armed for column 2 gets target 2, with column 0 as its baseline.
            if (record.armed && record.column >= 0)
                plan.target = record.column;
            else if (scope.kind == 2 && scope.column >= 0)
                plan.target = scope.column;
            else if (const int named = cellColumnOf (published, row); named >= 0)
                plan.target = named;
            else
                plan.target = context.stack.getActiveVariation (row);
            if (validIndex (plan.target))
                plan.cell = context.stack.getCell (row, plan.target);
            plan.muted = context.stack.isRowEffectivelyMuted (row);
            plan.armed = record.armed;
            plan.launchPpq = record.launchPpq;
            plan.internalClock = record.internalClock;
            const auto& reference = pending.referenceLocked (row);
            // The column is assigned inside the condition. Without notes or without a known cell
            // it ends up negative, and the baseline is then built as an empty snapshot.
            if (reference.hasNotes != 0 && (plan.baselineColumn = cellColumnOf (reference, row)) >= 0)
                plan.baselineCell = context.stack.getCell (row, plan.baselineColumn);
        }
    }
    // Called even if nothing is in play, because the setting itself has changed, and after the
    // lock block has ended.
    if (onStackChordFitChanged != nullptr)
        onStackChordFitChanged();

    const auto logLine = "MidiStack ChordFit anchor: " + juce::String (anchorRow);
    // With no row in play or the fit switched off, the stored row is enough: the next build that
    // needs an anchor reads it.
    if (! anyInPlay || ! switchOn)
    {
        QuilloLog::write (logLine);
        if (context.refreshTransportStartArm != nullptr)
            context.refreshTransportStartArm();
        return;
    }

    std::array<MidiStack::Cell, 4> targets;
    RowFlags participating {};
    for (size_t row = 0; row < 4; ++row)
    {
        targets[row] = plans[row].cell;
        participating[row] = plans[row].cell.state != MidiStack::Cell::Empty;
    }
    // Rows of a column or grid launch share one length, so it is computed over all their cells;
    // 0.0 means no override and leaves a row its own length.
    const double sceneTicks = scope.kind == 2 || scope.kind == 3 ? context.computeSceneTicks (targets, participating) : 0.0;
    const bool columnScope = scope.kind == 2;
    // Resolved once, after the new anchor row is in the model, and passed to each build below so
    // that all rows are fitted to the same chords.
    const auto anchor = context.resolveStackChordFitData (columnScope, columnScope ? scope.column : -1);

    auto snapshots = std::make_unique<std::array<CellSnapshot, 4>>();
    auto baselines = std::make_unique<std::array<CellSnapshot, 4>>();
    for (int row = 0; row < 4; ++row)
    {
        const auto& plan = plans[(size_t) row];
        if (! plan.inPlay)
            continue;
        auto& snapshot = (*snapshots)[(size_t) row];
        // A row in play whose target cell is empty gets an empty snapshot instead, with its own
        // id, so it is still published.
        if (participating[(size_t) row])
            context.buildRowSnapshot (snapshot, row, plan.target, plan.cell, plan.muted, sceneTicks, &anchor);
        else
        {
            snapshot = emptyCellSnapshot();
            snapshot.snapshotId = context.nextSnapshotId();
        }
        snapshot.startWithTransport = 0;
        // An armed row keeps its place, for example 32 with `launchOnHost` 1 on the host clock; a
        // row that already sounds gets 0 and 0.
        snapshot.launchPpq = plan.armed ? plan.launchPpq : 0.0;
        snapshot.launchOnHost = plan.armed && ! plan.internalClock ? 1 : 0;
        if (plan.armed)
        {
            auto& baseline = (*baselines)[(size_t) row];
            // Built with the new anchor as well, but with 0.0 for the length, since the scene
            // length belongs to the launch targets.
            if (plan.baselineColumn >= 0)
                context.buildRowSnapshot (baseline, row, plan.baselineColumn, plan.baselineCell, plan.muted, 0.0, &anchor);
            else
            {
                baseline = emptyCellSnapshot();
                baseline.snapshotId = context.nextSnapshotId();
            }
        }
    }
    {
        // The builds ran without the lock, so the records are looked at again before a baseline is
        // stored in them.
        const juce::ScopedLock held (context.lock);
        for (int row = 0; row < 4; ++row)
        {
            const auto& plan = plans[(size_t) row];
            auto& record = pending.record (row);
            // Only into the launch that was read: a newer one keeps its own baseline.
            if (plan.inPlay && plan.armed && record.armed && std::abs (record.launchPpq - plan.launchPpq) <= 1e-9
                && record.internalClock == plan.internalClock)
                record.baseline = (*baselines)[(size_t) row];
        }
    }
    for (int row = 0; row < 4; ++row)
        if (plans[(size_t) row].inPlay)
            context.publish (row, (*snapshots)[(size_t) row], nullptr);
    QuilloLog::write (logLine);
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}

void GridEdits::setStackChordFitEnabled (bool enabled)
{
    context.messageThread.assertCurrentThread();
    {
        const juce::ScopedLock held (context.lock);
        // An unchanged value returns before the log line, the callback and any publishing.
        if (context.stackChordFitEnabled == enabled)
            return;
        context.stackChordFitEnabled = enabled;
    }
    QuilloLog::write (juce::String ("MidiStack ChordFit: ") + (enabled ? "enabled" : "disabled"));
    if (onStackChordFitChanged != nullptr)
        onStackChordFitChanged();
    bool republish = false;
    {
        const juce::ScopedLock held (context.lock);
        // With no launch scope there is nothing to bring up to date. Otherwise all four rows are
        // refreshed and published, as the code does not work out which rows the fit affects.
        republish = ! pending.scope.empty();
        if (republish)
            pending.refreshPendingBaselineForRowsLocked ({ true, true, true, true });
    }
    if (republish)
        for (int row = 0; row < 4; ++row)
            context.publishForRow (row);
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}

// Rebuilds the live cells of rows 1 to 3 with the present key-shift settings. All of them are
// built in one lock block and published after it, so they come from the same state of the model.
void GridEdits::refreshStackForKeyShiftChange()
{
    context.messageThread.assertCurrentThread();
    RowFlags rebuilt {};
    auto snapshots = std::make_unique<std::array<CellSnapshot, 4>>();
    {
        const juce::ScopedLock held (context.lock);
        if (pending.scope.empty())
            return;
        pending.promoteDuePendingScopeLocked (context.lastTimelinePpq());
        // The drums row is never key-shifted.
        for (int row = 1; row < 4; ++row)
        {
            // A negative column means the row has no live cell to rebuild, so it is skipped and
            // not published.
            const int column = liveColumnOf (context.published (row), row);
            if (column < 0)
                continue;
            auto& snapshot = (*snapshots)[(size_t) row];
            const auto cell = context.stack.getCell (row, column);
            context.buildRowSnapshotLocked (snapshot, row, column, cell);
            snapshot.startWithTransport = 0;
            const auto& record = pending.record (row);
            // A fresh build carries position 0, so an armed row with notes gets its launch
            // position back; a row that already sounds stays at 0.
            snapshot.launchPpq = record.armed && snapshot.hasNotes != 0 ? record.launchPpq : 0.0;
            snapshot.launchOnHost = record.internalClock ? 0 : 1;
            rebuilt[(size_t) row] = true;
        }
    }
    for (int row = 1; row < 4; ++row)
        if (rebuilt[(size_t) row])
            context.publish (row, (*snapshots)[(size_t) row], nullptr);
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();
}
} // namespace quillo::master
