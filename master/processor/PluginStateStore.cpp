/*
 * Saves the plugin's state for the host and restores it in two stages. Saving copies live values
 * under processorLock and serialises them after the lock is released. Restoring parses the block,
 * swaps the model and settings in under the lock, applies routing, session id and output mode
 * outside it, then posts a follow-up. That follow-up checks the saved files on disk and
 * republishes all 16 rows. A generation counter ties each follow-up to its restore, so an
 * overtaken one cannot declare the restore finished.
 */
#include "master/processor/PluginStateStore.h"

#include "app/log/QuilloLog.h"
#include "core/audition/AuditionEngine.h"
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackTiming.h"
#include "master/audition/AuditionController.h"
#include "master/output/OutputRouting.h"
#include "master/playback/CellSnapshotBuilder.h"
#include "master/playback/GridContext.h"
#include "master/playback/PendingLaunches.h"
#include "master/playback/RowPublisher.h"
#include "master/playback/StackFollowEngine.h"
#include "master/processor/MasterProcessor.h"
#include "master/routing/AuditionReceiverLink.h"
#include "master/routing/ReceiverRoutes.h"
#include "master/state/PluginStateBlock.h"
#include "master/synth/SystemSynthEngine.h"
#include "master/transforms/ToolConfigurations.h"
#include "registry/MasterRegistration.h"
#include "registry/SessionRegistry.h"

namespace quillo::master
{
namespace
{
// The saved path against the disk: a file gone, or now a folder, comes back missing
// with its path kept; a file found gets its cached timing afresh.
void refreshRestoredCell (MidiStack::Cell& cell, int row)
{
    if (cell.filePath.isEmpty())
        return;
    // Any cell with a path becomes Filled whatever state was saved, and before the disk check, so
    // a cell whose file is missing still counts as non-empty later.
    cell.state = MidiStack::Cell::Filled;
    const bool absolute = juce::File::isAbsolutePath (cell.filePath);
    // juce::File expects an absolute path, so a relative one never reaches its constructor; it
    // gets an empty File and ends up marked missing.
    const auto file = absolute ? juce::File (cell.filePath) : juce::File();
    if (! absolute || ! file.existsAsFile())
    {
        cell.fileMissing = true;
        return;
    }
    cell.filePath = file.getFullPathName();
    cell.fileMissing = false;
    computeCellTimingForFile (cell, row);
}

// Used for headroom cells and blank rows, which do not go through
// computeStackKeyShiftParamsForRow.
KeyShiftProcessor::KeyShiftParams keyShiftOff()
{
    KeyShiftProcessor::KeyShiftParams params;
    params.enabled = false;
    params.scaleMode = "constrain";
    params.transposeScaleMode = "keep";
    return params;
}
} // namespace

PluginStateStore::PluginStateStore (QuilloMasterProcessor& p) : processor (p) {}
PluginStateStore::~PluginStateStore() = default;

// ValueTree is a reference-counted handle, so a deep copy is returned: the caller can read it
// without the lock and cannot alter the stored tree.
juce::ValueTree PluginStateStore::restoredTree() const
{
    const juce::ScopedLock held (processor.processorLock);
    return restoredStateTree.createCopy();
}

void PluginStateStore::getStateInformation (juce::MemoryBlock& destination)
{
    auto& p = processor;
    // The values hold the whole grid: kept off the host's stack.
    auto values = std::make_unique<PluginStateValues>();
    // Stays invalid if nothing has been restored yet; otherwise it carries a private copy of the
    // last restored tree out of the lock.
    juce::ValueTree base;
    {
        const juce::ScopedLock held (p.processorLock);
        auto& v = *values;
        v.sessionId = p.sessionId;
        v.routes = p.routes->copyRoutes();
        for (int row = 0; row < 4; ++row)
            v.rowTargets[(size_t) row] = p.routes->rowTarget (row);
        v.model = *p.stackModel;
        v.headroomCells = *p.headroomCells;
        v.unifiedOutputMode = p.unifiedOutputMode.load();
        v.customInternalGmBpm = p.customInternalGmBpm.load();
        v.auditionReceiverUuid = p.auditionLink->auditionReceiverUuid;
        v.auditionReceiverName = p.auditionLink->auditionReceiverName;
        v.auditionLoop = p.auditionControl->auditionLoop;
        v.auditionGmInstrument = p.auditionControl->auditionGmInstrument;
        v.auditionGmDrums = p.auditionControl->auditionGmDrums.load();
        v.tools = p.toolConfigs->getRecords();
        v.stackChordFitEnabled = p.gridContext->stackChordFitEnabled;
        if (restoredStateTree.isValid())
            base = restoredStateTree.createCopy();
    }
    // Serialising works only on the copies taken above, so processorLock is not held while the
    // block is written.
    writePluginState (destination, *values, base);
}

void PluginStateStore::setStateInformation (const void* data, int sizeInBytes)
{
    // Parsing comes before any change, so a block that cannot be read leaves the current state
    // untouched.
    auto parsed = readPluginState (data, sizeInBytes);
    if (! parsed.has_value())
        return;
    auto& p = processor;
    // Refers into parsed, which is moved from further down; v must not be read after that move.
    const auto& v = parsed->values;
    {
        const juce::ScopedLock held (p.processorLock);
        applyLocked (*parsed);
    }
    p.refreshGridRowReceiverRoutes();
    p.auditionControl->auditionGmDrums = v.auditionGmDrums;
    p.auditionControl->auditionGmInstrument = v.auditionGmInstrument;
    p.systemSynth->setForcedProgram (v.auditionGmInstrument);
    adoptSessionId (v.sessionId);
    // applyLocked has already cleared the previous receiver, so an empty saved id leaves none
    // selected.
    if (v.auditionReceiverUuid.isNotEmpty())
        p.setAuditionReceiver (v.auditionReceiverUuid);
    // Only 1 and 2 pass through and everything else becomes 0, so a saved 7 is cast as mode 0.
    const int mode = v.unifiedOutputMode == 1 || v.unifiedOutputMode == 2 ? v.unifiedOutputMode : 0;
    p.applyUnifiedOutputMode ((QuilloMasterProcessor::UnifiedOutputMode) mode, false);

    uint64_t generation = 0;
    {
        // The flag and the new generation change under one lock hold, matching the check that ends
        // runFollowUp. If restore 2 arrives while follow-up 1 is running, follow-up 1 finds 2
        // instead of 1 and leaves the flag set for follow-up 2 to clear.
        const juce::ScopedLock held (p.processorLock);
        p.restorePublishPending = true;
        generation = ++restoreGeneration;
    }
    // Copies of the callback share this one parsed state, so the grid is not duplicated with them.
    auto shared = std::make_shared<ParsedPluginState> (std::move (*parsed));
    p.postWithShutdownFlag ([this, shared, generation] { runFollowUp (*shared, generation); }, nullptr);
}

// The caller must hold processorLock. Nothing here touches the disk or publishes a row; cells go
// in as saved and runFollowUp checks them afterwards.
void PluginStateStore::applyLocked (const ParsedPluginState& parsed)
{
    auto& p = processor;
    const auto& v = parsed.values;
    restoredStateTree = parsed.tree.createCopy();

    // The restored Receiver and output mode are chosen once the lock is released.
    p.unifiedOutputMode = 0;
    auto& link = *p.auditionLink;
    link.clearAuditionStreamTarget();
    link.auditionReceiverUuid = {};
    link.auditionReceiverMissing = false;
    link.auditionReceiverName = v.auditionReceiverUuid.isNotEmpty() ? v.auditionReceiverName : juce::String();

    p.auditionControl->auditionLoop = v.auditionLoop;
    p.audition->setLooping (v.auditionLoop);
    p.customInternalGmBpm = v.customInternalGmBpm;

    p.toolConfigs->restore (v.tools);
    p.gridContext->stackChordFitEnabled = v.stackChordFitEnabled;

    p.routes->restoreLocked (v.routes, v.rowTargets);
    // Clears cells left from the previous state; the follow-up puts back only the rows listed in
    // restoredHeadroom.
    p.headroomCells->fill (MidiStack::Cell {});
    *p.stackModel = v.model;
    // Set after the model is assigned, so the result is not dirty whatever flag the parsed model
    // carried.
    p.stackModel->dirty = false;
    p.stackFollow->resetStackFollowRuntimeLocked();
    p.stateRestored = true;
}

// An empty id changes nothing. Without a slot, or with the same id, storing it is enough;
// otherwise the slot is released under the old id, the id is swapped under the lock, and
// registration runs again.
void PluginStateStore::adoptSessionId (const juce::String& restoredId)
{
    if (restoredId.isEmpty())
        return;
    auto& p = processor;
    {
        const juce::ScopedLock held (p.processorLock);
        if (p.registration->getSlotIndex() < 0 || p.sessionId == restoredId)
        {
            p.sessionId = restoredId;
            return;
        }
    }
    // Receivers name their Doruvu by the session id: the slot goes and comes back under the restored one.
    p.registration->unregister (p.sessionRegistry.get());
    {
        const juce::ScopedLock held (p.processorLock);
        p.sessionId = restoredId;
    }
    // Without a mapped registry the new id is still kept, but no slot is requested here.
    if (p.sessionRegistry != nullptr && p.sessionRegistry->isMapped())
        p.ensureRegistered();
}

// Works in a fixed order: refresh model cells from disk, reset launches, blank every row, then
// publish rows 0 to 3, the headroom rows, and empty content for the rest.
void PluginStateStore::runFollowUp (const ParsedPluginState& parsed, uint64_t generation)
{
    // A later restore replaced this one's grid and posts a follow-up of its own.
    if (generation != restoreGeneration.load())
        return;
    auto& p = processor;
    const auto& model = parsed.values.model;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (auto cell = model.getCell (row, column); cell.state != MidiStack::Cell::Empty || cell.filePath.isNotEmpty())
            {
                // The cell is a local copy, so the file work runs unlocked and the lock is held
                // only to store the result.
                refreshRestoredCell (cell, row);
                const juce::ScopedLock held (p.processorLock);
                p.stackModel->setCell (row, column, cell);
            }
    {
        // Launch records from before the restore are dropped before the first snapshot goes out.
        const juce::ScopedLock held (p.processorLock);
        p.pendingLaunches->resetAllRecordsLocked();
        p.pendingLaunches->scope.resetKeepingGeneration();
    }

    auto snapshot = std::make_unique<CellSnapshot>();
    // All 16 rows are blanked before any is filled, so no row of the old grid stays published
    // beside restored ones.
    for (int row = 0; row < 16; ++row)
    {
        snapshot = std::make_unique<CellSnapshot>();
        snapshot->snapshotId = p.rowPublisher->nextSnapshotId();
        p.publishLocallyAndBroadcast (row, *snapshot, nullptr);
    }

    // Marks rows that received their restored content. With headroom in rows 5 and 9, the last
    // loop sends empty cells to 4, 6 to 8 and 10 to 15.
    std::array<bool, 16> published {};
    // Resolved once, after the cells were refreshed, and shared by all the model rows below.
    const auto anchor = p.resolveStackChordFitData (false, -1);
    int nonEmpty = 0;
    for (int row = 0; row < 4; ++row)
    {
        MidiStack::Cell cell;
        int column = 0;
        {
            // Column and cell are read under one lock hold, so the key built from the column below
            // matches the cell being published.
            const juce::ScopedLock held (p.processorLock);
            column = p.stackModel->getActiveVariation (row);
            cell = p.stackModel->getCell (row, column);
        }
        // Counts active variations only: a row whose sole filled cell sits in another column adds
        // nothing to the logged number.
        if (cell.state != MidiStack::Cell::Empty)
            ++nonEmpty;
        const auto id = p.rowPublisher->nextSnapshotId();
        const auto keyShift = p.computeStackKeyShiftParamsForRow (row, cell);
        MidiStackBuilder::ChordFitParams chordFit;
        // Only rows 1 and 3 are fitted to chords, and never to their own. With the anchor in row 1
        // only row 3 is fitted; with it in row 0, both are.
        if ((row == 1 || row == 3) && anchor.found && anchor.chords != nullptr && anchor.anchorRow != row)
        {
            chordFit.enabled = true;
            chordFit.anchorRow = anchor.anchorRow;
            chordFit.chords = anchor.chords;
        }
        snapshot = std::make_unique<CellSnapshot>();
        buildSnapshotFromCell (*snapshot, cell, id, keyShift, 0.0, CellSnapshot::keyOf (row, column), row, chordFit);
        p.publishLocallyAndBroadcast (row, *snapshot, nullptr);
        published[(size_t) row] = true;
    }
    QuilloLog::write ("[StateRestore] republished " + juce::String (4) + " model rows (nonEmpty=" + juce::String (nonEmpty)
                      + ") after forcing scope=Stopped; unifiedOutput=" + juce::String (parsed.values.unifiedOutputMode)
                      + " standalone=0");

    // Iterates by value because the parsed state is const and refreshing modifies the cell.
    for (auto restored : parsed.values.restoredHeadroom)
    {
        refreshRestoredCell (restored.cell, restored.row);
        {
            const juce::ScopedLock held (p.processorLock);
            (*p.headroomCells)[(size_t) restored.row] = restored.cell;
        }
        snapshot = std::make_unique<CellSnapshot>();
        // Unlike the model rows, these snapshots get no key shift or chord fit and carry no row of
        // their own; the row is given only in the publish call.
        buildSnapshotFromCell (*snapshot, restored.cell, p.rowPublisher->nextSnapshotId(), keyShiftOff(), 0.0, 0, -1, {});
        p.publishLocallyAndBroadcast (restored.row, *snapshot, nullptr);
        published[(size_t) restored.row] = true;
    }
    // Starts at 4 because the model loop publishes rows 0 to 3 even when their cells are empty.
    for (int row = 4; row < 16; ++row)
        if (! published[(size_t) row])
        {
            snapshot = std::make_unique<CellSnapshot>();
            buildSnapshotFromCell (*snapshot, MidiStack::Cell {}, p.rowPublisher->nextSnapshotId(), keyShiftOff(), 0.0, 0, -1,
                                   {});
            p.publishLocallyAndBroadcast (row, *snapshot, nullptr);
        }

    // Checked again under the lock, since a newer restore may have begun during the work above;
    // the flag then stays up for its follow-up.
    const juce::ScopedLock held (p.processorLock);
    if (generation == restoreGeneration.load())
        p.restorePublishPending = false;
}
} // namespace quillo::master
