/*
 * Keeps the last grid snapshot together with the view's own state over it: selection, hover,
 * flash, thumbnails, suggestions and re-roll records. Callers change it through small methods,
 * many of which return whether anything changed, so they can tell when there is work to do.
 * Background work is tied to it in two ways: shared atomic flags tell a running job to stop, and
 * rising generation numbers make a late answer recognisable as stale. Some methods check their
 * cell with inGrid; the others index directly and need rows and columns from 0 to 3.
 */
#include "ui/midistack/MidiStackGridModel.h"

MidiStackGridModel::MidiStackGridModel()
{
    for (auto& flag : rowCancelFlags)
        flag = std::make_shared<std::atomic<bool>> (false);
}

//==== The grid as last read ===================================================
void MidiStackGridModel::setSnapshot (quillo::master::MidiStackGridSnapshot snapshot, int liveReceiverChoices)
{
    // The selection is left as it was, so it can still name cells the new snapshot no longer
    // fills; pruneSelection has to run after this, since it reads the new cells.
    shown = std::move (snapshot);
    liveReceivers = liveReceiverChoices;
}

//==== Selection ===============================================================
void MidiStackGridModel::selectOnly (int row, int column) { selected = { { row, column } }; }

void MidiStackGridModel::toggleSelected (int row, int column)
{
    // erase returns how many entries it removed, so 0 means the cell was not selected and has to
    // be added.
    if (selected.erase ({ row, column }) == 0)
        selected.insert ({ row, column });
}

bool MidiStackGridModel::clearSelection()
{
    const bool any = ! selected.empty();
    selected.clear();
    return any;
}

void MidiStackGridModel::pruneSelection()
{
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    for (auto it = selected.begin(); it != selected.end();)
        it = cellFilled (it->first, it->second) ? std::next (it) : selected.erase (it);
}

bool MidiStackGridModel::anySelectedFilled() const
{
    for (const auto& [r, c] : selected)
        if (cellFilled (r, c))
            return true;
    return false;
}

//==== Pointer =================================================================
bool MidiStackGridModel::clearHover()
{
    const bool any = pointer != Hover {};
    pointer = {};
    return any;
}

bool MidiStackGridModel::hoverDropCell (CellIndex cellIndex)
{
    // Drag moves within one cell return false, so only a change of cell or part counts as news.
    if (pointer.cell == cellIndex && pointer.part == body)
        return false;
    pointer.cell = cellIndex;
    pointer.part = body;
    return true;
}

//==== Flash and the animation tick ============================================
void MidiStackGridModel::flash (int row, int column, double nowMs) { flashed = { row, column, nowMs }; }

bool MidiStackGridModel::updateFlash (double nowMs)
{
    // Row -2 marks that no flash is running.
    if (flashed.row == -2)
        return false;
    // A flash that has just reached flashLengthMs is over: the call that ends it already returns
    // false.
    if (nowMs - flashed.startMs < flashLengthMs)
        return true;
    flashed.row = -2;
    return false;
}

bool MidiStackGridModel::animationTick (bool animating, bool countingDown)
{
    // The previous tick's values count too, so one more repaint follows the last active tick and
    // removes its final frame. With animating true, false, false and no countdown, the results are
    // true, true, false. They must be read before they are overwritten below.
    const bool repaint = animating || countingDown || animatingLastTick || followActiveLastTick;
    animatingLastTick = animating;
    followActiveLastTick = countingDown;
    return repaint;
}

//==== What was last drawn and asked for =======================================
bool MidiStackGridModel::takePaintSignature (juce::String signature)
{
    // The new signature is stored as the change is reported, so a caller that ignores a true
    // result is not told again.
    if (signature == paintSignature)
        return false;
    paintSignature = std::move (signature);
    return true;
}

bool MidiStackGridModel::patternRequestsDue (const juce::String& requestSignature, int cacheGeneration)
{
    const bool changed = ! patternRequestsValid || requestSignature != patternRequestSignature;
    const bool cacheCleared = cacheGeneration != patternCacheGeneration;
    // All three are stored whatever the result, so the same signature and generation are due once
    // and not on the next call.
    patternRequestsValid = true;
    patternRequestSignature = requestSignature;
    patternCacheGeneration = cacheGeneration;
    return changed || cacheCleared;
}

//==== Transformed thumbnails ==================================================
void MidiStackGridModel::setTransformThumbnail (int row, int column, std::shared_ptr<NotePattern> pattern)
{
    if (inGrid (row, column))
        thumbnails[(size_t) row][(size_t) column] = std::move (pattern);
}

bool MidiStackGridModel::takeTransformInputSignature (juce::String signature)
{
    if (signature == transformInputSignature)
        return false;
    transformInputSignature = std::move (signature);
    return true;
}

int MidiStackGridModel::restartTransforms()
{
    for (auto& row : thumbnails)
        for (auto& pattern : row)
            pattern.reset();
    // The old worker shares this flag and sees it raised even after startTransformWorker puts a
    // new one in its place. That is why this runs first: startTransformWorker alone would replace
    // the flag without raising it.
    if (transformCancelFlag != nullptr)
        transformCancelFlag->store (true);
    transformWorkerRunning = false;
    return ++transformGeneration;
}

MidiStackGridModel::CancelFlag MidiStackGridModel::startTransformWorker()
{
    transformCancelFlag = std::make_shared<std::atomic<bool>> (false);
    transformWorkerRunning = true;
    return transformCancelFlag;
}

void MidiStackGridModel::transformRunArrived (AnchorState state)
{
    // No generation is compared here, so the caller must have dropped outdated runs already.
    transformWorkerRunning = false;
    anchorState = state;
}

//==== Column suggestions and similar files ====================================
bool MidiStackGridModel::columnHasSuggestions (int column) const
{
    for (int r = 0; r < 4; ++r)
        if (suggestions[(size_t) r][(size_t) column].active)
            return true;
    return false;
}

const MidiStackGridModel::Suggestion* MidiStackGridModel::cycleSuggestion (int row, int column)
{
    if (! inGrid (row, column))
        return nullptr;
    auto& entry = suggestions[(size_t) row][(size_t) column];
    if (! entry.active || entry.suggestions.empty())
        return nullptr;
    // Wraps round: with three suggestions, index 2 goes to (2 + 1) % 3 = 0.
    entry.index = (entry.index + 1) % (int) entry.suggestions.size();
    return &entry.suggestions[(size_t) entry.index];
}

void MidiStackGridModel::resetSimilar (int row, int column)
{
    // The generation runs on, so an answer to a query from before the reset never matches.
    auto& entry = similarEntries[(size_t) row][(size_t) column];
    const int generation = entry.generation + 1;
    entry = {};
    entry.generation = generation;
}

const MidiStackGridModel::Suggestion* MidiStackGridModel::advanceSimilar (int row, int column,
                                                                          const std::function<bool (const juce::String&)>& usable)
{
    if (! inGrid (row, column))
        return nullptr;
    auto& entry = similarEntries[(size_t) row][(size_t) column];
    // Library ids in the other filled cells, so that stepping does not offer a file the grid
    // already holds. Ids of 0 or below are not collected.
    std::set<int64_t> taken;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const auto& each = shown.cells[(size_t) r][(size_t) c];
            if ((r != row || c != column) && each.state == MidiStack::Cell::Filled && each.dbId > 0)
                taken.insert (each.dbId);
        }
    const int n = (int) entry.candidates.size();
    // Starts after the current candidate and comes to it last: with n = 3 and index 1 the order is
    // 2, 0, 1. A sole usable candidate is therefore returned again. If none is usable, or the list
    // is empty, index and currentId stay unchanged.
    for (int k = 1; k <= n; ++k)
    {
        const int i = (entry.index + k) % n;
        const auto& candidate = entry.candidates[(size_t) i];
        if (candidate.id == entry.sourceId || taken.count (candidate.id) > 0 || ! usable (candidate.filePath))
            continue;
        entry.index = i;
        entry.currentId = candidate.id;
        return &candidate;
    }
    return nullptr;
}

int MidiStackGridModel::startColumnFill (int column)
{
    fillBusy[(size_t) column] = true;
    return ++fillGeneration[(size_t) column];
}

bool MidiStackGridModel::isColumnFillCurrent (int column, int generation) const
{
    return generation == fillGeneration[(size_t) column];
}

void MidiStackGridModel::dropColumnFill (int column)
{
    // Outdates the number startColumnFill gave out: a fill holding 5 fails isColumnFillCurrent
    // once this has made it 6.
    ++fillGeneration[(size_t) column];
    fillBusy[(size_t) column] = false;
}

bool MidiStackGridModel::anyColumnFillBusy() const
{
    for (bool busy : fillBusy)
        if (busy)
            return true;
    return false;
}

//==== Re-roll records and the undo point ======================================
void MidiStackGridModel::restoreUndo()
{
    if (undoRerolls.has_value())
        rerolls = std::move (*undoRerolls);
    // A moved-from optional still has a value, so without the reset a second call would overwrite
    // the records with leftovers.
    undoRerolls.reset();
}

//==== Row variation jobs ======================================================
const MidiStackGridModel::CancelFlag& MidiStackGridModel::restartRowJobs (int row)
{
    auto& flag = rowCancelFlags[(size_t) row];
    if (flag != nullptr)
        flag->store (true);
    // A new flag instead of lowering the old one, which would let a job that had not yet looked at
    // it carry on. The returned reference follows the member, so a job needs its own copy of the
    // pointer.
    flag = std::make_shared<std::atomic<bool>> (false);
    return flag;
}

void MidiStackGridModel::cancelAllRowJobs()
{
    // The flags stay raised; a row needs restartRowJobs before new work can use its flag.
    for (auto& flag : rowCancelFlags)
        if (flag != nullptr)
            flag->store (true);
}

//==== Clearing ================================================================
void MidiStackGridModel::clearCellOverlays()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            suggestions[(size_t) r][(size_t) c] = {};
            resetSimilar (r, c);
        }
    for (int c = 0; c < 4; ++c)
        dropColumnFill (c);
    // The undo point's copy in undoRerolls is kept, so restoreUndo can still bring records back.
    rerolls.clear();
}

void MidiStackGridModel::clearRowOverlays (int row)
{
    for (int c = 0; c < 4; ++c)
    {
        suggestions[(size_t) row][(size_t) c] = {};
        resetSimilar (row, c);
        // A fill belongs to a whole column, so clearing one row ends the fills of all four
        // columns.
        dropColumnFill (c);
        rerolls.erase ({ row, c });
        selected.erase ({ row, c });
    }
}

void MidiStackGridModel::clearTransientState()
{
    // Unlike cancelAllRowJobs, this leaves each row with a fresh, unraised flag.
    for (int r = 0; r < 4; ++r)
        restartRowJobs (r);
    clearCellOverlays();
    selected.clear();
    pointer.cell = pressed.cell = { -1, -1 };
    pointer.part = body;
    pressed.onDragHandle = pressed.dragStarted = pointer.gridClear = false;
    pointer.rowClear = {};
    animatingLastTick = false;
    skipOverwriteRowConfirm = false;
}
