/*
 * Joins three sources into one value: the stack gives cells and row settings, the context gives
 * each row's published snapshot, and the pending records tell whether that snapshot sounds yet.
 * Launches that are due are settled before the read, so they show as live rather than pending. One
 * hold of the lock spans the whole read and keeps the three in step.
 */
#include "master/playback/MidiStackGridSnapshot.h"

#include "core/stack/MidiStackModel.h"
#include "master/playback/GridContext.h"
#include "master/playback/PendingLaunches.h"

namespace quillo::master
{
namespace
{
    // A row that a cell launch will silence carries kind None, so it reports scope 0 even while
    // its record is armed.
    int pendingScopeOf (PendingLaunchKind kind)
    {
        switch (kind)
        {
            case PendingLaunchKind::Cell:
            case PendingLaunchKind::Follow: return 1;
            case PendingLaunchKind::Column: return 2;
            case PendingLaunchKind::All: return 3;
            case PendingLaunchKind::None: break;
        }
        return 0;
    }
} // namespace

MidiStackGridSnapshot readMidiStackGridSnapshot (GridContext& context, PendingLaunches& pending)
{
    context.messageThread.assertCurrentThread();
    // Runs before the lock is taken because it may republish baselines, which is done without the
    // lock held.
    pending.takeResetRequestAndCancel();
    MidiStackGridSnapshot grid;
    const juce::ScopedLock held (context.lock);
    pending.promoteDuePendingScopeLocked (context.lastTimelinePpq());
    grid.playingColumn = pending.scope.column;
    grid.columnLaunch = pending.scope.kind == 2;
    const auto& stack = context.stack;
    for (int row = 0; row < 4; ++row)
    {
        auto& state = grid.rows[(size_t) row];
        const auto& published = context.published (row);
        state.effectivelyMuted = stack.isRowEffectivelyMuted (row);
        state.liveColumn = liveColumnOf (published, row);
        for (int column = 0; column < 4; ++column)
        {
            grid.cells[(size_t) row][(size_t) column] = stack.getCell (row, column);
            grid.cellPlaying[(size_t) row][(size_t) column] = column == state.liveColumn && ! state.effectivelyMuted;
        }
        state.label = stack.getRowLabel (row);
        state.channel = stack.getChannelForRow (row);
        state.systemSynthInstrument = stack.getSystemSynthInstrumentForRow (row);
        state.muted = stack.isRowMuted (row);
        state.soloed = stack.isRowSoloed (row);
        state.activeVariation = stack.getActiveVariation (row);
        const auto& record = pending.record (row);
        // While a launch waits, the published snapshot is already the new one, so what sounds now
        // is read from the baseline. A row going from notes to silence has playing true and
        // playingAfterLaunch false.
        if (record.armed)
        {
            state.playing = record.baseline.hasNotes != 0;
            state.playingAfterLaunch = published.hasNotes != 0;
            state.pendingColumn = record.column;
            state.pendingScope = pendingScopeOf (record.kind);
        }
        else
        {
            state.playing = published.hasNotes != 0;
        }
    }
    grid.masterKey = stack.getMasterKey();
    grid.masterTempo = stack.getMasterTempo();
    return grid;
}
} // namespace quillo::master
