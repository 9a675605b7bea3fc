/*
 * Swaps, saves and exports the grid's model and keeps playback in step with it. Clearing and
 * loading share one order: stop playback, replace the model and drop the undo snapshot and launch
 * scope under the lock, publish a scene once the lock is released, then store the last set name
 * and refresh the transport-start arm. Saving and loading meet in that stored name, which the
 * start-up call turns back into a file. Export copies the cells under the lock and works from the
 * copies, because the file is written only after an asynchronous dialog.
 */
#include "master/playback/StackSets.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileSystem.h"
#include "app/settings/QuilloSettings.h"
#include "core/analysis/KeyDetector.h"
#include "core/stack/MidiStackBuilder.h"
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackSetFiles.h"
#include "core/stack/MidiStackTiming.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"
#include "master/playback/GridContext.h"
#include "master/playback/GridPlayback.h"
#include "master/playback/PendingLaunches.h"
#include "master/playback/StackFollowEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace quillo::master
{
namespace
{
// The folder test is needed because exists() is also true for a directory.
bool usable (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.exists() && ! file.isDirectory();
}

void dispatchSetEvent (const juce::String& name, const juce::String& message, const juce::String& setName)
{
    ActivityEvent event;
    event.category = ActivityCategory::MidiStack;
    event.name = name;
    event.message = message;
    event.details.set ("name", setName);
    QuilloActivity::dispatch (event);
}

// The caller holds the lock. The scope's generation is left alone, so code that compares
// generations sees no change from this call.
void clearScopeLocked (PendingLaunches& pending)
{
    pending.scope.kind = 0;
    pending.scope.row = -1;
    pending.scope.column = -1;
}

// Nearest whole bar count, ties to even, at least 1.
int roundedBars (double duration)
{
    // 2.5 gives 2, 3.5 gives 4, and 0.3 rounds to 0 and is raised to 1. Ties follow the
    // floating-point rounding mode, which is to even by default.
    return std::max (1, (int) std::nearbyint (duration));
}
} // namespace

StackSets::StackSets (Owner o) : owner (std::move (o))
{
    chooseExportFile = [this] (const juce::File& proposed, std::function<void (const juce::File&)> done)
    {
        // launchAsync returns at once, so the chooser is kept in a member: destroying it would end
        // the dialog. A cancelled dialog yields an empty file.
        openChooser = std::make_unique<juce::FileChooser> (TRANS ("Export MidiStack as MIDI"), proposed, "*.mid");
        openChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting,
                                  [done = std::move (done)] (const juce::FileChooser& chooser) { done (chooser.getResult()); });
    };
}

StackSets::~StackSets() = default;

juce::String StackSets::getMidiStackSetName() const
{
    const juce::ScopedLock held (owner.context.lock);
    return owner.context.stack.getSetName();
}

bool StackSets::isMidiStackSetModified() const
{
    const juce::ScopedLock held (owner.context.lock);
    return owner.context.stack.dirty;
}

void StackSets::saveSet()
{
    owner.context.messageThread.assertCurrentThread();
    const auto name = getMidiStackSetName();
    // An empty file means the name gave no path, and it ends in the same failure log and event as
    // a failed write. The last set name changes only after a successful write, so a failed save
    // leaves the earlier one for the next start.
    const auto file = MidiStackSetFiles::fileForSetName (name);
    if (file != juce::File() && owner.context.stack.saveToFile (file))
    {
        QuilloSettings().setLastSetName (name);
        dispatchSetEvent ("midistack.set.save", "Saved stack set", name);
        return;
    }
    QuilloLog::write ("MidiStack: Failed to save set " + file.getFullPathName());
    dispatchSetEvent ("midistack.set.save_failed", "Failed to save stack set", name);
}

void StackSets::saveSetAs (const juce::String& newName)
{
    {
        // The lock covers only the rename, as saveSet takes it again to read the name. The new
        // name stays in the model even when the save fails.
        const juce::ScopedLock held (owner.context.lock);
        owner.context.stack.setSetName (newName);
    }
    saveSet();
}

void StackSets::newSet()
{
    owner.context.messageThread.assertCurrentThread();
    owner.playback.stopStack();
    {
        const juce::ScopedLock held (owner.context.lock);
        // The undo snapshot belongs to the grid being replaced and must not bring its cells into
        // the new one.
        owner.context.stackUndoSnapshot.reset();
        clearScopeLocked (owner.pending);
        owner.context.stack = MidiStackModel();
        owner.context.stack.dirty = false;
        owner.follow.resetStackFollowRuntimeLocked();
    }
    owner.playback.publishStackScene (GridScene {}, 0.0, 0.0, false, -1);
    // An empty name makes autoLoadLastSet return early, so the next start does not bring the old
    // set back.
    QuilloSettings().setLastSetName ({});
    QuilloLog::write ("MidiStack: New empty set created");
    owner.context.refreshTransportStartArm();
}

void StackSets::loadSet (const juce::File& setFile)
{
    owner.context.messageThread.assertCurrentThread();
    // Checked before playback is stopped, so a bad path leaves the grid playing.
    if (! usable (setFile))
    {
        QuilloLog::write ("MidiStack: Set file not found " + setFile.getFullPathName());
        return;
    }
    owner.playback.stopStack();

    // Read into a local model first: if the file can't be read, the live model stays as it was,
    // though playback has already stopped.
    MidiStackModel loaded;
    if (! loaded.loadFromFile (setFile))
        return;
    const auto stem = setFile.getFileNameWithoutExtension();
    dispatchSetEvent ("midistack.set.load", "Loaded stack set", stem);

    // Without an open library the cells are still repaired, from the disk and the file names
    // alone.
    auto* db = owner.connection();
    const bool libraryOpen = db != nullptr && db->isOpen();
    GridScene scene;
    int missing = 0;
    {
        const juce::ScopedLock held (owner.context.lock);
        owner.context.stackUndoSnapshot.reset();
        clearScopeLocked (owner.pending);
        auto& stack = owner.context.stack;
        stack = loaded;
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                // This is a copy, so the repairs below count only once setCell writes it back. A
                // cell whose file is missing skips them and is marked on the model directly.
                auto cell = stack.getCell (row, column);
                if (cell.state == MidiStack::Cell::Empty)
                    continue;
                const juce::File file (cell.filePath);
                if (! usable (file))
                {
                    stack.markFileMissing (row, column);
                    ++missing;
                    continue;
                }
                stack.clearFileMissing (row, column);
                cell.fileMissing = false;
                // Row 0 gets no key from its file name, and in the other rows a stored key wins
                // over the name.
                if (row >= 1 && cell.key.isEmpty())
                    if (const auto key = KeyDetector::getKeyFromFilename (file.getFileNameWithoutExtension()); key.isNotEmpty())
                        cell.key = key;
                if (libraryOpen)
                    if (const auto record = FileRecordReads::getMidiFileByPath (*db, cell.filePath); record.found)
                    {
                        // The library's duration replaces the stored bars, so 7.6 becomes 8, while
                        // its tempo only fills in a cell that has none.
                        if (record.duration > 0.0)
                            cell.bars = roundedBars (record.duration);
                        if (record.tempo > 0 && cell.tempo < 1)
                            cell.tempo = record.tempo;
                    }
                computeCellTimingForFile (cell, row);
                // The snapped length is the last resort for the bars, so this must follow the
                // timing computation.
                if (cell.bars <= 0 && cell.snappedBars > 0)
                    cell.bars = cell.snappedBars;
                stack.setCell (row, column, cell);
            }
            const int active = stack.getActiveVariation (row);
            const auto& cell = stack.getCell (row, active);
            scene.cells[(size_t) row] = cell;
            scene.participating[(size_t) row] = cell.state != MidiStack::Cell::Empty;
            scene.muted[(size_t) row] = stack.isRowEffectivelyMuted (row);
            // Ids start at 1 because 0 stands for an empty row: row 0, column 0 gives 1, and row
            // 2, column 1 gives 2 * 4 + 1 + 1 = 10.
            scene.cellIds[(size_t) row] = cell.state != MidiStack::Cell::Empty ? (uint64_t) (row * 4 + active + 1) : 0;
        }
        // Cleared after the repairs, so that they don't show up as unsaved changes.
        stack.dirty = false;
    }
    owner.playback.publishStackScene (scene, 0.0, 0.0, false, -1);
    if (missing > 0)
        QuilloLog::write ("MidiStack: Loaded set with " + juce::String (missing) + " missing files");
    QuilloSettings().setLastSetName (stem);
    owner.context.refreshTransportStartArm();
}

void StackSets::autoLoadLastSet()
{
    // A state restored by the host wins over the last set, and nothing is loaded once shutdown has
    // begun.
    if ((owner.shutdownFlag != nullptr && owner.shutdownFlag->load()) || owner.stateRestored())
        return;
    const auto name = QuilloSettings().loadObject().getProperty ("lastSetName", {}).toString();
    if (name.isEmpty())
        return;
    const auto file = MidiStackSetFiles::fileForSetName (name);
    if (! usable (file))
    {
        QuilloLog::write ("MidiStack: last set '" + name + "' not found, skipping auto-load");
        return;
    }
    loadSet (file);
    QuilloLog::write ("MidiStack: auto-loaded last set '" + name + "'");
}

void StackSets::exportAsMidiFile()
{
    owner.context.messageThread.assertCurrentThread();
    // Only audible cells supply notes, but muted ones still count towards the length, so muting
    // the longest row doesn't shorten the file.
    std::vector<MidiStackBuilder::CellWithRow> audible;
    std::vector<MidiStack::Cell> allActive;
    juce::String setName;
    {
        const juce::ScopedLock held (owner.context.lock);
        const auto& stack = owner.context.stack;
        setName = stack.getSetName();
        for (int row = 0; row < 4; ++row)
        {
            const auto& cell = stack.getCell (row, stack.getActiveVariation (row));
            if (cell.state == MidiStack::Cell::Empty || cell.state == MidiStack::Cell::Suggestion)
                continue;
            allActive.push_back (cell);
            if (stack.isRowEffectivelyMuted (row))
                continue;
            MidiStackBuilder::CellWithRow entry;
            entry.row = row;
            entry.cell = cell;
            entry.keyShift = owner.context.computeStackKeyShiftParamsForRow (row, cell);
            audible.push_back (entry);
        }
    }
    if (audible.empty())
    {
        QuilloLog::write ("MidiStack: export skipped - no active cells");
        return;
    }
    // These pointers refer into allActive, which must not grow from here on.
    std::vector<const MidiStack::Cell*> lengthCells;
    for (const auto& cell : allActive)
        lengthCells.push_back (&cell);
    // Shared because the chooser's callback runs after this method has returned. The export holds
    // the grid as it was when asked for, not as edited while the dialog was open.
    auto midi = std::make_shared<juce::MidiFile> (
        MidiStackBuilder::buildMergedSequence (audible, MidiStackBuilder::calculateMergedLengthTicks (lengthCells)));

    const auto proposed = quillo::platform::plainChildFile (MidiStackSetFiles::getSetsFolder(), MidiStackSetFiles::legalSetFileStem (setName) + ".mid");
    // The callback uses this object, so a replacement chooser must not call back after the object
    // is gone.
    chooseExportFile (proposed, [this, midi] (const juce::File& target) {
        if (target != juce::File())
            writeExport (*midi, target);
    });
}

void StackSets::writeExport (const juce::MidiFile& midi, const juce::File& target) const
{
    const auto path = target.getFullPathName();
    // The data goes to a staged file and takes the target's place only when complete, so a failed
    // write leaves an existing export intact.
    quillo::TemporaryFiles::Staged temporary (target);
    bool written = false;
    {
        // The inner scope closes the stream before the target is replaced, since an open file
        // can't be moved on some platforms.
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (out.openedOk() && midi.writeTo (out, 1))
        {
            out.flush();
            // Read after the flush, because buffered bytes may fail only when they reach the disk.
            written = out.getStatus().wasOk();
        }
    }
    if (! written)
        QuilloLog::write ("MidiStack: Export write failed for " + path);
    else if (! temporary.replaceTarget())
        QuilloLog::write ("MidiStack: Export overwrite failed for " + path);
    else
        QuilloLog::write ("MidiStack: Exported to " + path);
}
} // namespace quillo::master
