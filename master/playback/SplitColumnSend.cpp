/*
 * Places split parts in the grid in two phases. The first parses and times the parts into local
 * cells before the processor lock is taken, and a rejected part ends the call there. The second
 * takes the lock, finds a column, records the undo snapshot and writes the cells. The lock spans
 * search and writes, so a column found free stays free until it is filled.
 */
#include "master/playback/SplitColumnSend.h"

#include "app/log/QuilloLog.h"
#include "core/stack/MidiStackBuilder.h"
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackTiming.h"
#include "core/stack/QuilloInstrumentDetect.h"
#include "master/playback/GridContext.h"
#include "master/playback/PendingLaunches.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace quillo::master
{
namespace
{
struct PreparedCell
{
    int row = -1;
    MidiStack::Cell cell;
    int program = 0;
};

bool prepare (const juce::File& file, int row, bool rowTaken, int tempo, const juce::String& key, double lengthBeats,
              bool partsRendered, PreparedCell& out)
{
    const auto name = file.getFileName();
    if (row < 0 || row > 3 || rowTaken || file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        QuilloLog::write ("AutoSplit: rejected part row=" + juce::String (row) + " " + name);
        return false;
    }
    auto& cell = out.cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.dbId = -1;
    cell.assignedChannel = -1;
    cell.octaveOffset = 0;
    cell.loopStartBeats = 0.0;
    cell.loopLenBeats = lengthBeats;
    cell.keyShiftEnabled = ! partsRendered;
    cell.tempo = tempo;
    cell.key = key;

    juce::MidiFile midi;
    if (! MidiStackBuilder::parseCellFile (cell, midi) || midi.getNumTracks() == 0)
    {
        QuilloLog::write ("AutoSplit: part unreadable " + name);
        return false;
    }
    computeCellTimingForFile (cell, row);
    if (cell.snappedTicks <= 0.0)
    {
        QuilloLog::write ("AutoSplit: part has no length " + name);
        return false;
    }
    out.row = row;
    out.program = QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (row, file);
    return true;
}
} // namespace

SplitColumnSendResult sendSplitPartsToStackColumn (GridContext& context, const PendingLaunches& pending,
                                                   const std::vector<std::pair<juce::File, int>>& parts, int tempo,
                                                   const juce::String& key, double lengthBeats, bool partsRendered)
{
    if (! juce::MessageManager::existsAndIsCurrentThread() || ! std::isfinite (lengthBeats) || lengthBeats <= 0.0)
        return {};

    std::vector<PreparedCell> prepared;
    bool taken[4] = { false, false, false, false };
    for (const auto& [file, row] : parts)
    {
        PreparedCell cell;
        // The range test guards the index: row 5 gives false here and is turned down by prepare(),
        // while a second part for row 2 gives true and is turned down as a duplicate. Either way
        // the whole send fails.
        const bool rowTaken = row >= 0 && row < 4 && taken[row];
        if (! prepare (file, row, rowTaken, tempo, key, lengthBeats, partsRendered, cell))
            return {};
        taken[row] = true;
        prepared.push_back (std::move (cell));
    }
    if (prepared.empty())
        return {};

    const juce::ScopedLock held (context.lock);
    int column = -1;
    // Takes the lowest column that is empty in the target rows, not in the whole grid: parts for
    // rows 0 and 2, with column 0 filled in row 2, go to column 1 even if row 3 is filled there.
    for (int c = 0; c < 4 && column < 0; ++c)
    {
        bool free = true;
        for (const auto& cell : prepared)
            free = free && context.stack.getCell (cell.row, c).state == MidiStack::Cell::Empty;
        if (free)
            column = c;
    }
    if (column < 0)
        return { SplitColumnSendResult::NoFreeColumn, -1 };

    {
        const juce::ScopedLock snapshotHeld (context.lock);
        context.stackUndoSnapshot = context.stack.makeSnapshot();
    }
    for (const auto& cell : prepared)
    {
        // Asked before setCell(), after which the row would hold a cell. A row that has cells,
        // still holds published notes or waits for a launch keeps its program, so the send does
        // not change an instrument in use.
        const bool idle = ! pending.record (cell.row).armed && context.published (cell.row).noteCount == 0;
        if (! context.stack.rowHasAnyCell (cell.row) && idle)
            context.stack.applyDetectedSystemSynthInstrumentForRow (cell.row, cell.program);
        context.stack.setCell (cell.row, column, cell.cell);
    }
    return { SplitColumnSendResult::Sent, column };
}
} // namespace quillo::master
