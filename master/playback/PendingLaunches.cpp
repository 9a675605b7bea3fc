/*
 * Tracks grid launches from the moment they are armed until their position passes or they are
 * withdrawn. Arming saves the row's published snapshot as a baseline, so it has to happen before
 * the new snapshot is published. Promotion drops a due record and leaves the published snapshot in
 * place, while withdrawal takes the baseline out and publishes it again. Both end by resetting the
 * launch scope if nothing sounds any more. Records change under the processor lock, but publishing
 * happens outside it.
 */
#include "master/playback/PendingLaunches.h"

#include "app/log/QuilloLog.h"
#include "core/stack/MidiStackModel.h"
#include "master/playback/GridContext.h"
#include "master/playback/RowPublisher.h"

#include <cmath>

namespace quillo::master
{
PendingLaunches::PendingLaunches (GridContext& c) : context (c), records (std::make_unique<std::array<PendingLaunch, 4>>())
{
    records->fill (emptyPendingLaunch());
}

PendingLaunches::~PendingLaunches() = default;

bool PendingLaunches::takeResetRequestAndCancel()
{
    // The exchange reads and clears the flag in one step, so a request is handled once and one
    // raised during the withdrawal stays for the next call.
    if (! context.clock.transportRestarted.exchange (false))
        return false;
    cancelAllPendingAndRepublishBaselines();
    return true;
}

// A reset request is handled first, so launches still waiting from before the restart are
// withdrawn before a new position is derived.
double PendingLaunches::computeLaunchPpq()
{
    context.messageThread.assertCurrentThread();
    takeResetRequestAndCancel();
    return launchPpqOnTimeline (context.launchQuantization.load(), context.newestTimeline());
}

void PendingLaunches::armRowLocked (int row, PendingLaunchKind kind, int column, double launchPpq, bool internal)
{
    auto& r = record (row);
    // A launch pressed again before it happened keeps the baseline of the first press.
    if (! r.armed)
        r.baseline = context.published (row);
    // Only a position above zero waits. With 8.0 the row is armed; with 0.0 or -1.0 it is not, and
    // referenceLocked() then returns the published snapshot.
    r.armed = launchPpq > 0.0;
    r.kind = kind;
    r.column = column;
    r.launchPpq = launchPpq;
    r.internalClock = internal;
}

// The flags select the rows to arm. For a Cell launch on row 2 with rows 0 and 2 flagged, row 2
// gets kind Cell and the column, while row 0 gets kind None and column -1. Both share one
// launchPpq, which is how a later cancel finds them together.
void PendingLaunches::armPendingLaunch (PendingLaunchKind kind, int row, int column, double launchPpq, const RowFlags& rows)
{
    context.messageThread.assertCurrentThread();
    const bool internal = context.internalClock();
    const juce::ScopedLock held (context.lock);
    for (int r = 0; r < 4; ++r)
    {
        const bool flagged = rows[(size_t) r];
        switch (kind)
        {
            case PendingLaunchKind::Cell:
                if (flagged)
                    armRowLocked (r, r == row ? kind : PendingLaunchKind::None, r == row ? column : -1, launchPpq, internal);
                break;
            case PendingLaunchKind::Follow:
                if (flagged)
                    armRowLocked (r, kind, context.stack.getActiveVariation (r), launchPpq, internal);
                break;
            // Unflagged rows lose their waiting record here and in the Column case, whereas Cell
            // and Follow leave those rows alone.
            case PendingLaunchKind::All:
                if (flagged)
                    armRowLocked (r, kind, context.stack.getActiveVariation (r), launchPpq, internal);
                else
                    resetRecordLocked (r);
                break;
            case PendingLaunchKind::Column:
            case PendingLaunchKind::None:
                if (flagged)
                    armRowLocked (r, kind, column, launchPpq, internal);
                else
                    resetRecordLocked (r);
                break;
        }
    }
}

// Dropping the record is the whole promotion, since the published snapshot already holds the
// launched content. A launch at 16.0 still waits at 15.9 and is done at 16.0.
void PendingLaunches::promoteDuePendingScopeLocked (double nowPpq)
{
    const bool internal = context.internalClock();
    for (int row = 0; row < 4; ++row)
    {
        const auto& r = record (row);
        // A launch timed on the other clock counts as done; the row keeps what was published.
        if (r.armed && (r.internalClock != internal || nowPpq >= r.launchPpq))
            resetRecordLocked (row);
    }
    resetScopeIfSilentLocked();
}

// An armed row counts through its baseline or its published snapshot, so a launch into silence and
// a launch out of silence both keep the scope until they are settled.
bool PendingLaunches::nothingSoundsLocked() const
{
    for (int row = 0; row < 4; ++row)
    {
        const auto& r = record (row);
        if ((r.armed && r.baseline.hasNotes != 0) || context.published (row).hasNotes != 0)
            return false;
    }
    return true;
}

bool PendingLaunches::rowPlaysLocked (int row) const
{
    return ! scope.empty() && context.publisher.rowPlayhead (row).playing;
}

void PendingLaunches::resetScopeIfSilentLocked()
{
    if (nothingSoundsLocked())
        scope.resetKeepingGeneration();
}

void PendingLaunches::resetRecordLocked (int row)
{
    record (row) = emptyPendingLaunch();
}

void PendingLaunches::resetAllRecordsLocked()
{
    for (int row = 0; row < 4; ++row)
        resetRecordLocked (row);
}

const CellSnapshot& PendingLaunches::referenceLocked (int row) const
{
    return record (row).armed ? record (row).baseline : context.published (row);
}

void PendingLaunches::takeBaselinesLocked (const RowFlags& selected, std::array<CellSnapshot, 4>& into)
{
    for (int row = 0; row < 4; ++row)
        if (selected[(size_t) row])
        {
            // The copy comes before the reset, which overwrites the whole record including its
            // baseline. Entries of unselected rows stay untouched, and republishWithdrawn() skips
            // the same rows.
            into[(size_t) row] = record (row).baseline;
            resetRecordLocked (row);
        }
}

void PendingLaunches::republishWithdrawn (std::array<CellSnapshot, 4>& baselines, const RowFlags& selected)
{
    for (int row = 0; row < 4; ++row)
    {
        if (! selected[(size_t) row])
            continue;
        auto& baseline = baselines[(size_t) row];
        // The baseline still carries the id and position of its earlier publication, so both are
        // replaced before it goes out again.
        baseline.snapshotId = context.nextSnapshotId();
        baseline.launchPpq = -1.0;
        context.publish (row, baseline, nullptr);
    }
    // The silence test reads the published snapshots, so it has to follow the loop that restores
    // them.
    const juce::ScopedLock held (context.lock);
    resetScopeIfSilentLocked();
}

bool PendingLaunches::cancelPendingLaunchIfSame (PendingLaunchKind kind, int row, int column, double nowPpq)
{
    context.messageThread.assertCurrentThread();
    RowFlags selected {};
    {
        const juce::ScopedLock held (context.lock);
        // Due launches are dropped first, so one that has already happened cannot be withdrawn: a
        // press at 16.0 against a launch at 16.0 finds no armed record and returns false.
        promoteDuePendingScopeLocked (nowPpq);
        bool any = false;
        if (kind == PendingLaunchKind::Cell)
        {
            if (row < 0 || row > 3)
                return false;
            const auto& target = record (row);
            if (! target.armed || target.kind != PendingLaunchKind::Cell || target.column != column)
                return false;
            selected[(size_t) row] = any = true;
            // The rows the same fresh launch would have silenced come back with it.
            for (int r = 0; r < 4; ++r)
                if (record (r).armed && record (r).kind == PendingLaunchKind::None && record (r).launchPpq == target.launchPpq)
                    selected[(size_t) r] = true;
        }
        else
        {
            // The row argument plays no part for these kinds. Each armed row of the same kind is
            // selected; for Column and Follow its column must match too, while All ignores the
            // column.
            for (int r = 0; r < 4; ++r)
            {
                const auto& candidate = record (r);
                if (candidate.armed && candidate.kind == kind && (kind == PendingLaunchKind::All || candidate.column == column))
                    selected[(size_t) r] = any = true;
            }
        }
        if (! any)
            return false;
    }

    // The block of snapshots is allocated between the two holds of the lock. The selection stays
    // valid meanwhile because records change on the message thread only.
    auto baselines = std::make_unique<std::array<CellSnapshot, 4>>();
    {
        const juce::ScopedLock held (context.lock);
        takeBaselinesLocked (selected, *baselines);
    }
    QuilloLog::write ("cancelPendingLaunchIfSame: cancelled kind=" + juce::String ((int) kind) + " row=" + juce::String (row)
                      + " col=" + juce::String (column)
                      + " (toggle-off / re-press before launch) -> republish pre-arm baseline");
    republishWithdrawn (*baselines, selected);
    return true;
}

void PendingLaunches::cancelAllPendingAndRepublishBaselines()
{
    context.messageThread.assertCurrentThread();
    RowFlags selected {};
    auto baselines = std::make_unique<std::array<CellSnapshot, 4>>();
    {
        const juce::ScopedLock held (context.lock);
        // With no row armed the selection is empty, nothing is republished, and only the check for
        // a silent scope remains.
        for (int row = 0; row < 4; ++row)
            selected[(size_t) row] = record (row).armed;
        takeBaselinesLocked (selected, *baselines);
    }
    republishWithdrawn (*baselines, selected);
}

// Rebuilds the saved baseline from the cell of the row's active variation, so a later withdrawal
// republishes the stack's current content. Unarmed rows are skipped because their baseline is not
// in use.
void PendingLaunches::refreshPendingBaselineForRowsLocked (const RowFlags& rows)
{
    for (int row = 0; row < 4; ++row)
    {
        if (! rows[(size_t) row] || ! record (row).armed)
            continue;
        const int column = context.stack.getActiveVariation (row);
        const auto cell = context.stack.getCell (row, column);
        context.buildRowSnapshotLocked (record (row).baseline, row, column, cell);
    }
}
} // namespace quillo::master
