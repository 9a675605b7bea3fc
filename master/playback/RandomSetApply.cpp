/*
 * Checks its preconditions, then turns the picks into grid cells in two locked steps and publishes
 * the result with the lock released. The undo snapshot is taken before the first cell changes, so
 * one undo takes back the whole set. The flags in `touched` link the steps: the write loop sets
 * them, and the column reset, the baseline refresh and the publishing follow them. A pick that
 * can't be loaded is skipped without ending the loop.
 */
#include "master/playback/RandomSetApply.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackTiming.h"
#include "core/stack/QuilloInstrumentDetect.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"
#include "master/playback/GridContext.h"
#include "master/playback/PendingLaunches.h"

#include <juce_events/juce_events.h>

namespace quillo::master
{
int applyRandomSetToGrid (GridContext& context, PendingLaunches& pending, QuilloDatabase* db,
                          const std::vector<RandomSetPlacement>& picks)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("applyRandomSetToGrid skipped: not on message thread");
        return 0;
    }
    if (db == nullptr || ! db->isOpen())
    {
        QuilloLog::write ("applyRandomSetToGrid skipped: database not ready");
        return 0;
    }

    RowFlags touched {};
    int written = 0;
    {
        const juce::ScopedLock held (context.lock);
        context.stackUndoSnapshot = context.stack.makeSnapshot();
    }
    {
        const juce::ScopedLock held (context.lock);
        auto& stack = context.stack;
        for (const auto& pick : picks)
        {
            // Row and column index fixed 4x4 storage below, so an out-of-range pick is dropped
            // before it is used.
            if (pick.row < 0 || pick.row >= 4 || pick.column < 0 || pick.column >= 4)
                continue;
            // The draw may have run earlier, so the record and its file are checked again here.
            const auto record = FileRecordReads::getMidiFileById (*db, pick.dbId);
            const juce::File file (record.filePath);
            if (! record.found || record.filePath.isEmpty() || ! file.existsAsFile())
                continue;
            MidiStack::Cell cell;
            cell.state = MidiStack::Cell::Filled;
            cell.filePath = record.filePath;
            cell.dbId = record.id;
            cell.keyShiftEnabled = true;
            cell.tempo = record.tempo;
            cell.key = record.key;
            computeCellTimingForFile (cell, pick.row);
            stack.applyDetectedSystemSynthInstrumentForRow (
                pick.row, QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (pick.row, file));
            stack.setCell (pick.row, pick.column, cell);
            // Counted after setCell(), so 1 means this cell is the only filled one. A tempo of 0
            // or an empty key leaves the master value as it was.
            if (stack.getFilledCellCount() == 1)
            {
                if (record.tempo > 0)
                    stack.setMasterTempo (record.tempo);
                if (record.key.isNotEmpty())
                    stack.setMasterKey (record.key);
            }
            touched[(size_t) pick.row] = true;
            ++written;
        }
        for (int row = 0; row < 4; ++row)
            if (touched[(size_t) row])
                stack.setActiveVariation (row, 0);
        pending.refreshPendingBaselineForRowsLocked (touched);
    }
    // Publishing comes after the column reset, so that a touched row goes out with column 0
    // active.
    for (int row = 0; row < 4; ++row)
        if (touched[(size_t) row])
            context.publishForRow (row);
    if (context.refreshTransportStartArm != nullptr)
        context.refreshTransportStartArm();

    // With 16 picks of which 3 were skipped, this logs written=13/16.
    QuilloLog::write ("applyRandomSetToGrid written=" + juce::String (written) + "/" + juce::String ((int) picks.size()));
    ActivityEvent event;
    event.category = ActivityCategory::MidiStack;
    event.name = "midistack.randomset.apply";
    event.message = "Applied random set to grid";
    event.details.set ("cellCount", juce::String (written));
    QuilloActivity::dispatch (event);
    return written;
}
} // namespace quillo::master
