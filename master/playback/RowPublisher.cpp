/*
 * Turns a row's current cell into a snapshot and hands it to the local inbox and to the session's
 * Receivers. The cell is copied under the owner's lock, the snapshot is built without it, and the
 * lock is taken again to adjust, record and send. The last published snapshot of each row is kept
 * so that a republish of the same cell can leave the playhead's anchor alone. Baseline publishing
 * is the shorter path: it writes the inboxes only and touches neither the playheads nor the
 * Receivers.
 */
#include "master/playback/RowPublisher.h"

#include "core/stack/MidiStackModel.h"
#include "master/playback/CellSnapshotBuilder.h"
#include "master/playback/GridLaunchTypes.h"
#include "registry/SessionRegistry.h"

namespace quillo::master
{
RowPublisher::RowPublisher (Owner o)
    : owner (std::move (o)),
      lastPublishedSnapshots (std::make_unique<std::array<CellSnapshot, RowSnapshots::numRows>>())
{
    // Gives updatePlayhead() a defined previous snapshot to compare with on a row's first publish.
    lastPublishedSnapshots->fill (emptyCellSnapshot());
}

RowPublisher::~RowPublisher() = default;

// Copies the cell out so the caller can build from it after the lock is released. A grid row whose
// active column lies outside 0-3 yields an empty cell with key 0. Rows past the grid have no mute
// and no key either.
bool RowPublisher::copyRowCell (int row, MidiStack::Cell& cell, uint64_t& cellKey, bool& muted) const
{
    if (row < 0 || row >= RowSnapshots::numRows)
        return false;
    const juce::ScopedLock held (owner.lock);
    cellKey = 0;
    muted = false;
    if (row < RowSnapshots::numGridRows)
    {
        const int column = owner.stack.getActiveVariation (row);
        const bool columnInGrid = column >= 0 && column < 4;
        cell = columnInGrid ? owner.stack.getCell (row, column) : MidiStack::Cell {};
        muted = owner.stack.isRowEffectivelyMuted (row);
        cellKey = columnInGrid ? CellSnapshot::keyOf (row, column) : 0;
    }
    else
    {
        cell = owner.headroomCells[(size_t) row];
    }
    return true;
}

// False means an invalid row or that no Receiver took the snapshot. In the second case the local
// inbox has still been updated.
bool RowPublisher::publishForRow (int row)
{
    MidiStack::Cell cell;
    uint64_t cellKey = 0;
    bool muted = false;
    if (! copyRowCell (row, cell, cellKey, muted))
        return false;

    const auto keyShift = owner.keyShiftFor (row, cell);
    const auto chordFit = row < RowSnapshots::numGridRows ? owner.chordFitFor (row) : MidiStackBuilder::ChordFitParams {};
    auto snapshot = std::make_unique<CellSnapshot>();
    buildSnapshotFromCell (*snapshot, cell, nextSnapshotId(), keyShift, 0.0, cellKey, row, chordFit);
    snapshot->muted = muted ? 1 : 0;
    return publishLocallyAndBroadcast (row, *snapshot, nullptr);
}

// Only immediate snapshots are changed: one with a launch position or a transport start returns
// untouched. Otherwise hasNotes is cleared unless a launch is pending, which is why callers pass a
// copy and keep the original for the note totals.
void RowPublisher::adjustForReaders (int row, CellSnapshot& copy) const
{
    if (copy.launchPpq != 0.0 || copy.startWithTransport != 0)
        return;
    if (! owner.launchPending())
        copy.hasNotes = 0;
    // An immediate snapshot belongs to the clock it is published on: on the internal
    // clock a grid row reaches its Receivers as the stream, on the host's as this
    // snapshot. The other rows are never streamed: their Receivers always play them.
    copy.launchOnHost = row < RowSnapshots::numGridRows && owner.internalClockActive() ? 0 : 1;
}

// The layout pointer is stored with release order after the registry is built, so a thread that
// loads it with acquire sees a finished object.
void RowPublisher::ensureRegistry()
{
    if (owner.registry == nullptr)
        owner.registry = std::make_unique<SessionRegistry>();
    owner.audioRegistryLayout.store (owner.registry->layout(), std::memory_order_release);
}

bool RowPublisher::publishLocallyAndBroadcast (int row, const CellSnapshot& snapshot, const PlayheadPublish* playhead)
{
    ensureRegistry();
    if (row < 0 || row >= RowSnapshots::numRows)
        return false;

    auto copy = std::make_unique<CellSnapshot> (snapshot);
    const juce::ScopedLock held (owner.lock);
    adjustForReaders (row, *copy);

    // The slot must be filled before publish() hands it over. The lock held here keeps two
    // publishers from writing the same inbox at once.
    auto& inbox = owner.rows.inboxes[(size_t) row];
    inbox.writeSlot() = *copy;
    inbox.publish();

    // Takes the unadjusted snapshot, since the copy's hasNotes may have been cleared.
    // updatePlayhead() must then run before the last published snapshot is overwritten, because it
    // compares the two.
    recordTotals (row, snapshot);
    if (row < RowSnapshots::numGridRows)
        updatePlayhead (row, *copy, playhead);
    (*lastPublishedSnapshots)[(size_t) row] = *copy;
    return broadcast (row, *copy);
}

void RowPublisher::recordTotals (int row, const CellSnapshot& passed)
{
    if (passed.hasNotes == 0)
        return;
    // The key holds row * 4 + column + 1, so key 7 gives row 1, column 2, and 0 means no cell. A
    // total of 0 is stored when the notes fit within maxNotes.
    const auto key = passed.cellKey;
    if (key != 0 && (int) ((key - 1) / 4) == row && row < RowSnapshots::numGridRows)
        owner.stack.setCellTotalNotes (row, (int) ((key - 1) % 4),
                                       passed.sourceNoteCount > CellSnapshot::maxNotes ? passed.sourceNoteCount : 0);
    if (passed.sourceNoteCount > CellSnapshot::maxNotes)
    {
        // The upper 32 bits count the reports and the lower 32 hold the note count, so two
        // truncations with the same count still give different values. If another thread changes
        // the value first, the exchange reloads `report` and the loop computes `next` again.
        auto report = truncation.load();
        uint64_t next;
        do
            next = ((((report >> 32) + 1) & 0xffffffffu) << 32) | (uint32_t) passed.sourceNoteCount;
        while (! truncation.compare_exchange_weak (report, next));
    }
}

void RowPublisher::updatePlayhead (int row, const CellSnapshot& copy, const PlayheadPublish* playhead)
{
    transportArmed[(size_t) row] = copy.hasNotes != 0 && copy.startWithTransport != 0;
    auto& record = playheads[(size_t) row];
    record.playing = copy.hasNotes != 0 && copy.muted == 0;
    record.column = liveColumnOf (copy, row);
    record.launchPpq = copy.launchPpq;
    record.loopLengthBeats = copy.loopLengthBeats;

    const auto& previous = (*lastPublishedSnapshots)[(size_t) row];
    // An explicit playhead wins. Otherwise the anchor moves unless the same keyed cell had notes
    // before and has them now: republishing key 7 after an edit keeps the start and the snapshot
    // id, while going from key 7 to key 8 resets them. Key 0 identifies no cell, so it resets the
    // anchor each time.
    if (playhead != nullptr)
    {
        record.playheadLoopLengthBeats = playhead->loopLengthBeats;
        record.playheadStartPpq = playhead->startPpq;
        record.playheadInternalClock = playhead->internalClock;
        record.snapshotId = copy.snapshotId;
    }
    else if (! (previous.hasNotes != 0 && copy.hasNotes != 0 && copy.cellKey != 0 && copy.cellKey == previous.cellKey))
    {
        record.playheadLoopLengthBeats = copy.loopLengthBeats;
        record.playheadStartPpq = copy.launchPpq;
        record.playheadInternalClock = owner.internalClockActive();
        record.snapshotId = copy.snapshotId;
    }
}

bool RowPublisher::broadcast (int row, const CellSnapshot& copy)
{
    auto& registry = *owner.registry;
    const auto sessionId = owner.sessionId();
    if (! registry.isMapped() || sessionId.isEmpty())
        return false;

    bool locked = false;
    // Without the registry's lock the receiver list can't be relied on, so the row's stream
    // targets stay as they were.
    const auto receivers = registry.getReceiversForSession (sessionId, &locked);
    if (! locked)
        return false;

    // The row's stream targets are gathered during the copies and swapped in whole
    // after them: the audio thread keeps streaming to the old list meanwhile.
    const bool gridRow = row < RowSnapshots::numGridRows;
    std::array<uint64_t, RowSnapshots::maxStreamTargets> targets;
    bool anyTook = false;
    int filled = 0;
    for (const auto& receiver : receivers)
    {
        if (receiver.rowId != row)
            continue;
        // The call stands before `|| anyTook` so that it runs for each Receiver of the row; the
        // other way round, the first success would skip the rest.
        anyTook = registry.publishSnapshotIfMatches (receiver.slot, receiver.uuid, sessionId, row,
                                                     cursorFor (receiver.slot), copy)
                  || anyTook;
        // Past maxStreamTargets a Receiver still gets the snapshot but no place in the stream
        // list. The generation goes into the target word along with the slot.
        if (gridRow && filled < RowSnapshots::maxStreamTargets)
            targets[(size_t) filled++] =
                quillo::registry::MidiStreamProducer::makeTargetWord (receiver.slot, registry.streamGeneration (receiver.slot));
        if (broadcastHook != nullptr)
            broadcastHook (broadcastHookContext);
    }
    // Written even when `filled` is 0, which clears the targets of a row whose Receivers have
    // gone.
    if (gridRow)
        owner.rows.streamTargets[(size_t) row].write (targets.data(), filled);
    return anyTook;
}

void RowPublisher::setBroadcastHook (Hook hook, void* context) noexcept
{
    broadcastHook = hook;
    broadcastHookContext = context;
}

quillo::registry::SnapshotProducerCursor& RowPublisher::cursorFor (int slot)
{
    return cursors.cursorFor (owner.registry.get(), slot);
}

void RowPublisher::retainCursors (const std::set<int>& activeSlots)
{
    cursors.retainOnly (activeSlots);
}

void RowPublisher::publishBaselines()
{
    std::array<MidiStack::Cell, RowSnapshots::numRows> cells;
    std::array<uint64_t, RowSnapshots::numRows> keys {};
    {
        // One outer lock covers all rows, so the baselines come from the same grid state.
        // copyRowCell() takes the same lock again, which works because JUCE's CriticalSection is
        // re-entrant.
        const juce::ScopedLock held (owner.lock);
        for (int row = 0; row < RowSnapshots::numRows; ++row)
        {
            bool muted = false;
            copyRowCell (row, cells[(size_t) row], keys[(size_t) row], muted);
        }
    }

    const auto chordFit = owner.chordFitForGridRows();
    auto snapshot = std::make_unique<CellSnapshot>();
    for (int row = 0; row < RowSnapshots::numRows; ++row)
    {
        const auto& cell = cells[(size_t) row];
        // A skipped row keeps whatever its inbox already holds.
        if (cell.state == MidiStack::Cell::Empty && cell.filePath.isEmpty())
            continue;
        buildSnapshotFromCell (*snapshot, cell, nextSnapshotId(), owner.keyShiftFor (row, cell), 0.0, keys[(size_t) row], row,
                               row < RowSnapshots::numGridRows ? chordFit[(size_t) row] : MidiStackBuilder::ChordFitParams {});
        // The lock is taken per row and only after the build, so it isn't held while snapshots are
        // built.
        const juce::ScopedLock held (owner.lock);
        adjustForReaders (row, *snapshot);
        owner.rows.inboxes[(size_t) row].write (*snapshot);
    }
}
} // namespace quillo::master
