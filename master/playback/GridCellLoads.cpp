/*
 * Loads MIDI files into the stack model and passes the result on to playback. The public loaders
 * check the file, build a Cell from it, store that cell under the context lock and, once the lock
 * is released, let republish() build and publish a row snapshot. Generated files go through
 * persistToStackDir() first, and library loads and drops look up a file record before they join
 * the same path. loadFileIntoGridCell() may hold back the publish when its row is busy with
 * another column or a waiting launch. Suggestions change the model without a snapshot.
 */
#include "master/playback/GridCellLoads.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackTiming.h"
#include "core/stack/QuilloInstrumentDetect.h"
#include "core/stack/StackFolderCopy.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"
#include "master/playback/CellSnapshotBuilder.h"
#include "master/playback/GridContext.h"
#include "master/playback/PendingLaunches.h"

#include <juce_events/juce_events.h>

#include <cmath>

namespace quillo::master
{
namespace
{
bool inGrid (int index) { return index >= 0 && index < 4; }

// Builds a filled cell from a file without touching the model, so callers can run it before they
// take the lock. The channel follows the row, 1 for row 0 up to 16 for row 15. The timing call
// comes last and receives the cell with its path, loop range and tempo already set.
MidiStack::Cell loadedCell (int row, const juce::File& file, int64_t dbId, int tempo, const juce::String& key,
                            double loopStartBeats, double loopLenBeats)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    cell.dbId = dbId;
    cell.assignedChannel = row + 1;
    cell.loopStartBeats = loopStartBeats;
    cell.loopLenBeats = loopLenBeats;
    cell.tempo = tempo;
    cell.key = key;
    computeCellTimingForFile (cell, row);
    return cell;
}

void dispatchCellLoad (const juce::String& message, const juce::StringPairArray& details)
{
    ActivityEvent event;
    event.category = ActivityCategory::MidiStack;
    event.name = "midistack.cell.load";
    event.message = message;
    event.details = details;
    QuilloActivity::dispatch (event);
}
} // namespace

GridCellLoads::GridCellLoads (Owner o) : owner (std::move (o)) {}

bool GridCellLoads::isUsableFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.exists() && ! file.isDirectory();
}

// An empty path means the default stack folder; any other folder is used as given.
juce::File GridCellLoads::resolvedStackFolder (const juce::File& targetFolder) const
{
    return targetFolder.getFullPathName().isEmpty() ? owner.stackFolder() : targetFolder;
}

std::optional<juce::File> GridCellLoads::persistToStackDir (const juce::File& source, const juce::File& targetFolder) const
{
    return StackFolderCopy::persist (source, resolvedStackFolder (targetFolder));
}

// Builds and publishes a row's snapshot from copies of the cell and its mute state, both taken
// earlier under the lock. Callers must have released that lock, because the build reads the cell's
// file. The scene length passed is 0, so the loop length comes from the cell itself.
void GridCellLoads::republish (int row, int column, const MidiStack::Cell& stored, bool muted)
{
    auto& context = owner.context;
    auto snapshot = std::make_unique<CellSnapshot>();
    // Rows 4 to 15 have no grid columns, so they share key 0 and the column argument has no effect
    // for them. They also skip the transport-start refresh below.
    const uint64_t cellId = row < 4 ? CellSnapshot::keyOf (row, column) : 0;
    buildSnapshotFromCell (*snapshot, stored, context.nextSnapshotId(), context.computeStackKeyShiftParamsForRow (row, stored),
                           0.0, cellId, row, context.computeStackChordFitParamsForRow (row));
    // The builder leaves mute to its caller, so it has to be set before the publish.
    snapshot->muted = muted ? 1 : 0;
    context.publish (row, *snapshot, nullptr);
    if (row < 4)
        context.refreshTransportStartArm();
}

// Stores a file in one grid cell and decides whether the row should switch to it now. An idle row,
// or one already playing this column, makes the column active and publishes it. A row playing
// another column, or with a launch waiting, keeps its active column and the new file only sits in
// the model.
CellLoadResult GridCellLoads::loadFileIntoGridCell (int row, int column, const juce::File& file, int64_t dbId, int tempo,
                                                    const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    if (! inGrid (row) || ! inGrid (column) || ! isUsableFile (file))
        return CellLoadResult::Rejected;
    auto& context = owner.context;
    context.messageThread.assertCurrentThread();

    const auto cell = loadedCell (row, file, dbId, tempo, key, loopStartBeats, loopLenBeats);
    const int instrument = QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (row, file);

    MidiStack::Cell stored;
    bool muted = false;
    bool publishNow = true;
    {
        // One lock spans the decision and the writes, so the launch record, the published snapshot
        // and the model are judged in the same state.
        const juce::ScopedLock held (context.lock);
        const auto& record = owner.pending.record (row);
        const bool armed = record.armed;
        // While a launch waits, the record's baseline stands in for the published snapshot when
        // testing whether the row holds notes.
        const auto& reference = armed ? record.baseline : context.published (row);
        const bool holdsNotes = reference.noteCount > 0;
        const bool busy = armed || holdsNotes;
        // Stays -1 when the row has no notes or its key matches none of the four columns. With
        // notes present, -1 differs from any valid column, so the row then counts as playing
        // something else.
        int liveColumn = -1;
        if (holdsNotes)
            for (int c = 0; c < 4; ++c)
                if (reference.cellKey == CellSnapshot::keyOf (row, c))
                    liveColumn = c;
        // With column 1 playing and nothing armed, a load into column 1 gives false and is
        // published, while a load into column 2 gives true and is not. An armed row gives true for
        // either.
        const bool keepActive = busy && (armed || liveColumn != column);

        auto& stack = context.stack;
        stack.applyDetectedSystemSynthInstrumentForRow (row, instrument);
        stack.setCell (row, column, cell);
        if (! keepActive)
            stack.setActiveVariation (row, column);
        // Counted after setCell, so 1 means the first file in the grid or a reload of its only
        // filled cell. The master tempo and key then follow the file; a tempo of 0 or an empty key
        // leaves the master value as it was.
        if (stack.getFilledCellCount() == 1)
        {
            if (tempo > 0)
                stack.setMasterTempo (tempo);
            if (key.isNotEmpty())
                stack.setMasterKey (key);
        }
        // Read back from the stack, so the snapshot is built from the model's cell and not from
        // the local one.
        stored = stack.getCell (row, column);
        muted = stack.isRowEffectivelyMuted (row);

        if (busy && keepActive)
        {
            publishNow = false;
            // The cell that the waiting launch points at has just been replaced, so its record is
            // reset, under the lock already held. A launch waiting on another column is left
            // alone.
            if (armed && record.column == column)
                owner.pending.resetRecordLocked (row);
        }
    }
    if (publishNow)
        republish (row, column, stored, muted);
    else
        context.refreshTransportStartArm();
    return CellLoadResult::Loaded;
}

CellLoadResult GridCellLoads::loadGeneratedVariationIntoCell (int row, int column, const juce::File& file, int tempo,
                                                              const juce::String& key, double loopStartBeats,
                                                              double loopLenBeats, juce::File targetFolder)
{
    const auto copy = persistToStackDir (file, targetFolder);
    if (! copy)
        return CellLoadResult::Rejected;
    // The cell refers to the copy and not to the source file. The id -1 marks a file without a
    // library record.
    return loadFileIntoGridCell (row, column, *copy, -1, tempo, key, loopStartBeats, loopLenBeats);
}

// Searches the preferred row first, then the grid from row 0. Only Empty counts as free, so a cell
// holding a suggestion is passed over. A preferred row of 7 is clamped to 3; if row 3 is full,
// keepToRow ends the search with RowFull, otherwise GridFull is reported only after all 16 cells
// were tried.
StackCellPlacement GridCellLoads::findFreeCell (int preferredRow, bool keepToRow) const
{
    const juce::ScopedLock held (owner.context.lock);
    const auto& stack = owner.context.stack;
    const int row = juce::jlimit (0, 3, preferredRow);
    for (int column = 0; column < 4; ++column)
        if (stack.getCell (row, column).state == MidiStack::Cell::Empty)
            return { row, column, StackCellPlacement::Status::Placed };
    if (keepToRow)
        return { -1, -1, StackCellPlacement::Status::RowFull };
    for (int r = 0; r < 4; ++r)
        for (int column = 0; column < 4; ++column)
            if (stack.getCell (r, column).state == MidiStack::Cell::Empty)
                return { r, column, StackCellPlacement::Status::Placed };
    return { -1, -1, StackCellPlacement::Status::GridFull };
}

StackCellPlacement GridCellLoads::sendVariationToStack (const juce::File& file, int preferredRow, int tempo,
                                                        const juce::String& key, juce::File targetFolder, bool keepToRow)
{
    if (! isUsableFile (file))
        return {};
    // The search comes before the copy, so a full row or grid adds no file to the stack folder.
    // Its RowFull or GridFull status goes back to the caller unchanged, while the other refusals
    // here return the default placement with status Failed.
    const auto found = findFreeCell (preferredRow, keepToRow);
    if (found.status != StackCellPlacement::Status::Placed)
        return found;
    const auto copy = persistToStackDir (file, targetFolder);
    if (! copy)
        return {};
    if (loadFileIntoGridCell (found.row, found.column, *copy, -1, tempo, key, 0.0, 0.0) != CellLoadResult::Loaded)
        return {};
    return found;
}

// Rows 0 to 3 replace the cell of their active variation; rows 4 to 15 have a single cell each,
// outside the stack model. Either way the row is published at once. An unusable file or a row
// outside 0..15 is ignored silently.
void GridCellLoads::loadMidiFileForRow (int row, const juce::File& file, int64_t dbId, int tempo, const juce::String& key)
{
    if (! isUsableFile (file) || row < 0 || row > 15)
        return;
    auto& context = owner.context;
    context.messageThread.assertCurrentThread();
    const auto cell = loadedCell (row, file, dbId, tempo, key, 0.0, 0.0);

    MidiStack::Cell stored;
    bool muted = false;
    int column = 0;
    if (row < 4)
    {
        const int instrument = QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (row, file);
        const juce::ScopedLock held (context.lock);
        context.stack.applyDetectedSystemSynthInstrumentForRow (row, instrument);
        column = context.stack.getActiveVariation (row);
        context.stack.setCell (row, column, cell);
        stored = context.stack.getCell (row, column);
        muted = context.stack.isRowEffectivelyMuted (row);
    }
    else
    {
        const juce::ScopedLock held (context.lock);
        // The array is indexed by the row itself, not by row - 4. The muted flag stays false for
        // these rows, as the stack's mute state is only asked for grid rows.
        owner.extraRowCells[(size_t) row] = cell;
        stored = cell;
    }
    republish (row, column, stored, muted);
}

StackCellPlacement GridCellLoads::loadMidiFileToFirstAvailableCell (int preferredRow, const juce::File& file, int64_t dbId,
                                                                    int tempo, const juce::String& key)
{
    if (! isUsableFile (file))
        return {};
    auto& context = owner.context;
    context.messageThread.assertCurrentThread();
    const auto found = findFreeCell (preferredRow, false);
    if (found.status != StackCellPlacement::Status::Placed)
        return found;

    // The row found may differ from the preferred one, and channel, timing and instrument
    // detection all take the row, so the cell can only be built after the search. If row 2 is full
    // and the cell lands in row 0, its channel is 1, not 3.
    const auto cell = loadedCell (found.row, file, dbId, tempo, key, 0.0, 0.0);
    const int instrument = QuilloInstrumentDetect::detectSystemSynthInstrumentForCell (found.row, file);
    MidiStack::Cell stored;
    bool muted = false;
    {
        const juce::ScopedLock held (context.lock);
        context.stack.applyDetectedSystemSynthInstrumentForRow (found.row, instrument);
        context.stack.setCell (found.row, found.column, cell);
        stored = context.stack.getCell (found.row, found.column);
        muted = context.stack.isRowEffectivelyMuted (found.row);
    }
    republish (found.row, found.column, stored, muted);
    return found;
}

// Loads a library file into a row by its database id. Past the row check, each refusal writes its
// own log line and returns before anything in the model has changed; the activity event is sent
// only after the load call.
void GridCellLoads::loadCellFromLibrary (int row, int64_t dbId)
{
    if (row < 0 || row > 15)
        return;
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("Library load skipped: not on message thread");
        return;
    }
    auto* db = owner.connection();
    if (db == nullptr || ! db->isOpen())
    {
        QuilloLog::write ("Library load skipped: database not ready");
        return;
    }
    const auto record = FileRecordReads::getMidiFileById (*db, dbId);
    if (! record.found)
    {
        QuilloLog::write ("Library load skipped: db id not found " + juce::String (dbId));
        return;
    }
    const juce::File file (record.filePath);
    if (! isUsableFile (file))
    {
        QuilloLog::write ("Library load skipped: file missing for db id " + juce::String (dbId) + " at " + record.filePath);
        return;
    }
    // The id, tempo and key come from the record, so the cell keeps its link to the library entry.
    loadMidiFileForRow (row, file, record.id, record.tempo, record.key);

    juce::StringPairArray details;
    details.set ("source", "library");
    details.set ("row", juce::String (row));
    details.set ("dbId", juce::String (dbId));
    dispatchCellLoad ("Loaded file into stack row", details);
}

// Accepts a drop that brings a file, a database id or both. The record supplies tempo and key, and
// also the path when the dropped file itself is not usable.
void GridCellLoads::loadDroppedFileIntoCell (int row, int column, const juce::File& file, int64_t dbId,
                                             double loopStartBeats, double loopLenBeats)
{
    if (! inGrid (row) || ! inGrid (column))
        return;
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("Cell drop skipped: not on message thread");
        return;
    }
    LibraryBrowse::FileRecord record;
    if (auto* db = owner.connection(); db != nullptr && db->isOpen())
    {
        if (dbId >= 1)
            record = FileRecordReads::getMidiFileById (*db, dbId);
        // Runs when no id was given or the id found nothing, so a file dropped from outside the
        // library view still gets its record if its path is known.
        if (! record.found && isUsableFile (file))
            record = FileRecordReads::getMidiFileByPath (*db, file.getFullPathName());
    }
    // A usable dropped file wins over the record's path. With neither, the empty path fails the
    // check below and the drop is logged and skipped.
    const auto toLoad = isUsableFile (file) ? file : juce::File (record.found ? record.filePath : juce::String());
    if (! isUsableFile (toLoad))
    {
        QuilloLog::write ("Cell drop skipped: no resolvable file (dbId " + juce::String (dbId) + ")");
        return;
    }
    // A file without a record is still loaded, with id -1, tempo 0 and an empty key; the last two
    // keep loadFileIntoGridCell() from changing the master tempo and key.
    const int64_t usedId = record.found ? record.id : -1;
    if (loadFileIntoGridCell (row, column, toLoad, usedId, record.found ? record.tempo : 0,
                              record.found ? record.key : juce::String(), loopStartBeats, loopLenBeats)
        != CellLoadResult::Loaded)
        return;

    juce::StringPairArray details;
    details.set ("source", "drop");
    details.set ("row", juce::String (row));
    details.set ("col", juce::String (column));
    details.set ("dbId", juce::String (usedId));
    dispatchCellLoad ("Loaded file into stack cell", details);
}

// Puts a suggestion into a cell without publishing a snapshot, so this call does not replace what
// the row has published. It overwrites whatever the cell held, and the transport-start arm is
// refreshed once the lock is released.
void GridCellLoads::setStackSuggestionCell (int row, int column, const LibraryBrowse::SuggestionRecord& record)
{
    if (! inGrid (row) || ! inGrid (column))
        return;
    const juce::File file (record.filePath);
    if (! isUsableFile (file))
        return;
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Suggestion;
    cell.filePath = file.getFullPathName();
    cell.dbId = record.id;
    cell.tempo = record.tempo;
    cell.key = record.key;
    cell.type = record.midiClassification;
    // Rounds to whole bars but never below 1 for a positive duration: 0.3 gives 1 and 3.6 gives 4.
    // A duration of 0 or less gives 0.
    cell.bars = record.duration > 0.0 ? std::max (1, (int) std::nearbyint (record.duration)) : 0;
    computeCellTimingForFile (cell, row);
    {
        const juce::ScopedLock held (owner.context.lock);
        owner.context.stack.setCell (row, column, cell);
    }
    owner.context.refreshTransportStartArm();
}

std::shared_ptr<const MidiAlgorithms::ChordFitData> GridCellLoads::buildChordDataForFile (const juce::File& file)
{
    auto data = std::make_shared<MidiAlgorithms::ChordFitData> (MidiAlgorithms::ChordFitData::fromMidiFile (file));
    // A file without chords gives null, so callers can tell from the pointer alone whether there
    // is chord data.
    if (data->chords.empty())
        return nullptr;
    return data;
}
} // namespace quillo::master
