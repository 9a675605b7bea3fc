/*
 * Changes the stored octave and semitone offsets of files, from single steps on one file to bulk
 * edits of a whole folder. Steps on one file go through a coalescer and show in the loaded rows at
 * once, while bulk edits go to the library and answer later through bulkDone. That answer reads
 * back the offsets of the playing and the selected file, and showStoredOffsets brings rows,
 * selection and sound into line with them. A reset or bulk edit first discards the coalescer's
 * pending values for its files, so an older step cannot overwrite it. Callbacks hold a weak
 * reference, since the object may be gone when they run.
 */
#include "ui/shell/browse/StoredTransposeEdits.h"

#include "ui/browse/FileTableModel.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/FileSelection.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "ui/shell/audition/WindowTransform.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <algorithm>

namespace
{
// A linear search is enough: bulkDone needs at most two lookups per edit.
bool holdsId (const std::vector<std::int64_t>& ids, std::int64_t id)
{
    return std::find (ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

namespace quillo::ui
{
// The coalescer is not made here but by the first step in applyDelta, so other methods must expect
// it to be null.
StoredTransposeEdits::StoredTransposeEdits (WindowContext& contextToUse, BrowseSource& sourceToUse, std::function<void()> showRowsToUse)
    : context (contextToUse),
      browseSource (sourceToUse),
      showRows (std::move (showRowsToUse)),
      reads (context.workers, 1, juce::Thread::Priority::normal, WindowWorkers::Lane::Going::leavesItsJobs)
{
}

StoredTransposeEdits::~StoredTransposeEdits() = default;

// Hands over the pending steps now instead of later, then drops the coalescer; the next step makes
// a new one.
void StoredTransposeEdits::commitPending()
{
    if (transposeCoalescer == nullptr)
        return;
    transposeCoalescer->commitNow();
    transposeCoalescer.reset();
}

// Moves one file's offsets by the given deltas. The new value goes into the loaded rows right
// away, and the coalescer passes it to the list's edit hooks.
void StoredTransposeEdits::applyDelta (juce::int64 fileId, int octaveDelta, int semitoneDelta)
{
    auto* liveModel = browseSource.shownList();
    if ((octaveDelta == 0 && semitoneDelta == 0) || fileId < 1 || liveModel == nullptr)
        return;
    // The hooks are looked up when a value is committed, not kept from now, because another list
    // may be shown by then.
    if (transposeCoalescer == nullptr)
        transposeCoalescer = std::make_unique<TransposeCoalescer> (
            [this] (std::int64_t id, int value) { if (auto* m = browseSource.shownList(); m != nullptr && m->editHooks().onOctaveChanged) m->editHooks().onOctaveChanged (id, value); },
            [this] (std::int64_t id, int value) { if (auto* m = browseSource.shownList(); m != nullptr && m->editHooks().onSemitoneChanged) m->editHooks().onSemitoneChanged (id, value); },
            context.lifetime);

    bool changed = false;
    const auto stepKind = [&] (bool octave, int delta)
    {
        if (delta == 0)
            return;
        // The offset held in the rows is handed over as the value the step starts from. An empty
        // result means there is nothing to change, so the rows stay as they are.
        const int shown = octave ? liveModel->rows().octaveOffsetFor (fileId) : liveModel->rows().semitoneOffsetFor (fileId);
        const auto value = transposeCoalescer->step (fileId, octave, delta, shown);
        if (! value)
            return;
        liveModel->rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& row)
        {
            // The conditional picks the field itself, not its value, so the assignment writes to
            // the row's octave or semitone offset.
            if (row.id == fileId)
                (octave ? row.octaveOffset : row.semitoneOffset) = *value;
        });
        changed = true;
    };
    // The two kinds step independently: deltas of 1 and 0 touch the octave and leave the semitone
    // alone.
    stepKind (true, octaveDelta);
    stepKind (false, semitoneDelta);
    if (! changed)
        return;
    if (fileId == browseSource.get().selectedFileId)
        context.model.selection().offsetsChanged();
    showRows();
}

// An item's id is the menu base plus the action's number, so whoever handles the result gets the
// action back by subtracting the base.
void StoredTransposeEdits::addMenu (juce::PopupMenu& menu)
{
    juce::PopupMenu sub;
    sub.setLookAndFeel (&context.lookAndFeel);
    for (auto action : { TransposeAction::OctaveUp, TransposeAction::OctaveDown, TransposeAction::SemitoneUp, TransposeAction::SemitoneDown,
                         TransposeAction::ResetOctave, TransposeAction::ResetSemitone })
    {
        if (action == TransposeAction::ResetOctave)
            sub.addSeparator();
        sub.addItem (transposeMenuBaseId + (int) action, TRANS (transposeActionName (action)));
    }
    menu.addSubMenu (TRANS ("Transpose"), sub);
}

// Picks the route by size. One file without a folder name is edited directly; up to 99 files, or a
// single file given with a folder name, run in bulk without a question; from 100 on the user is
// asked first.
void StoredTransposeEdits::request (std::vector<std::int64_t> fileIds, TransposeAction action, juce::String folderName)
{
    auto ids = validFileIds (std::move (fileIds));
    if (ids.empty())
        return;
    if (ids.size() == 1 && folderName.isEmpty())
    {
        if (isTransposeStep (action))
        {
            applyDelta (ids[0], transposeOctaveDelta (action), transposeSemitoneDelta (action));
            return;
        }
        auto* liveModel = browseSource.shownList();
        if (liveModel == nullptr)
            return;
        // A step still pending for this file would be committed after the reset and undo it.
        if (transposeCoalescer != nullptr)
            transposeCoalescer->discardIfPending (ids);
        // A reset of one file is an ordinary edit to 0 through the list's own hook, skipped when
        // no hook is set.
        auto& edit = action == TransposeAction::ResetOctave ? liveModel->editHooks().onOctaveChanged : liveModel->editHooks().onSemitoneChanged;
        if (edit)
            edit (ids[0], 0);
        return;
    }
    if (ids.size() < 100)
    {
        run (std::move (ids), action);
        return;
    }

    // A step's question names the files already at the limit: counted on a worker (a
    // whole library takes a while), the question shows once the count is there.
    if (isTransposeStep (action))
        context.library.countFilesAtTransposeLimit (ids, isOctaveAction (action), isUpwardStep (action), { context.lifetime },
                                                    [self = juce::WeakReference<StoredTransposeEdits> (this), ids, action, folderName] (int atLimit)
                                                    {
                                                        if (self != nullptr)
                                                            self->ask (ids, action, folderName, atLimit);
                                                    });
    else
        ask (std::move (ids), action, folderName, 0);
}

// Shows the question and returns at once; the edit runs from the dialog's answer. The callback is
// mutable so that it can move its copy of the ids on instead of copying a possibly long list
// again.
void StoredTransposeEdits::ask (std::vector<std::int64_t> ids, TransposeAction action, const juce::String& folderName, int atLimit)
{
    const auto question = describeBulkTranspose ((int) ids.size(), action, folderName, atLimit);
    QuilloMessageDialog::showOkCancel (
        &context.editor, question.title, question.message, question.okText, TRANS ("Cancel"),
        [self = juce::WeakReference<StoredTransposeEdits> (this), lifetime = context.lifetime, ids, action] (bool ok) mutable
        {
            // The window may have begun to close while the question was open, so the lifetime flag
            // is checked as well as the object.
            if (ok && self != nullptr && ! lifetime->load())
                self->run (std::move (ids), action);
        });
}

void StoredTransposeEdits::run (std::vector<std::int64_t> fileIds, TransposeAction action)
{
    // Pending steps were worked out from the offsets before this edit; committed later, they would
    // replace its result.
    if (transposeCoalescer != nullptr)
        transposeCoalescer->discardIfPending (fileIds);

    // Keeps its own copy of the ids, because bulkDone needs them to tell whether the playing or
    // selected file was among those changed.
    auto done = [self = juce::WeakReference<StoredTransposeEdits> (this), lifetime = context.lifetime, ids = fileIds] (int changed)
    {
        if (self != nullptr && ! lifetime->load())
            self->bulkDone (ids, changed);
    };
    const int octave = transposeOctaveDelta (action);
    const int semitone = transposeSemitoneDelta (action);
    if (isTransposeStep (action))
        context.library.shiftFilesTranspose (fileIds, octave, semitone, std::move (done));
    else
        context.library.resetFilesTranspose (fileIds, action == TransposeAction::ResetOctave, std::move (done));
}

// Takes the library's answer: a negative count is a failure and is reported, 0 means nothing
// changed, and a positive count leads to the read-back.
void StoredTransposeEdits::bulkDone (const std::vector<std::int64_t>& ids, int changed)
{
    if (changed < 0)
    {
        context.commands.perform (command::ShowMessage { TRANS ("Transpose"), TRANS ("The pitch could not be changed. Please try again.") });
        return;
    }
    if (changed == 0 || browseSource.shownList() == nullptr)
        return;
    const auto state = context.audition.getAuditionState();
    const bool playing = state.playing && state.dbId > 0 && holdsId (ids, state.dbId);
    const juce::int64 selectedId = browseSource.get().selectedFileId;
    const bool selected = selectedId >= 1 && holdsId (ids, selectedId);
    if (! playing && ! selected)
        return; // the library change signal refreshes the lists

    // Holds one or two ids without a duplicate: with file 7 playing and 9 selected it is {7, 9},
    // with 7 in both roles just {7}.
    std::vector<std::int64_t> fresh;
    if (playing)
        fresh.push_back (state.dbId);
    if (selected && (! playing || selectedId != state.dbId))
        fresh.push_back (selectedId);
    // The stored offsets are read back off the message thread.
    context.library.getBrowseRowsByIds (reads, std::move (fresh), { context.lifetime },
                                        [self = juce::WeakReference<StoredTransposeEdits> (this), playingId = playing ? state.dbId : 0,
                                         selected] (std::vector<LibraryBrowse::BrowseRow> rows)
                                        {
                                            if (self != nullptr)
                                                self->showStoredOffsets (rows, playingId, selected);
                                        });
}

// Runs when the read-back arrives; a playingId of 0 means that no edited file was playing.
void StoredTransposeEdits::showStoredOffsets (const std::vector<LibraryBrowse::BrowseRow>& rows, juce::int64 playingId, bool selected)
{
    auto* liveModel = browseSource.shownList();
    if (liveModel == nullptr)
        return;
    auto& audition = context.audition;
    // Read again because playback may have stopped or moved to another file during the read; only
    // the same file, still playing, is published again.
    const auto state = audition.getAuditionState();
    const bool playing = playingId > 0 && state.playing && state.dbId == playingId;
    for (const auto& row : rows)
        liveModel->rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& held)
        {
            if (held.id == row.id)
            {
                // The held rows are updated before the steps below, which work from the list: the
                // selection's signal, the new audition's transform and the redraw.
                held.octaveOffset = row.octaveOffset;
                held.semitoneOffset = row.semitoneOffset;
            }
        });
    if (selected)
        context.model.selection().offsetsChanged();
    if (playing)
    {
        // The progress is clamped to 0..1, so 1.02 becomes 1.0, and passed on so that the
        // republished audition keeps its place.
        const double position = juce::jlimit (0.0, 1.0, (double) state.progress);
        context.commands.perform (command::AuditionTaken { state.dbId });
        audition.publishLibraryAudition (state.dbId, WindowTransform::withOctave (context.commands.perform (command::ActiveTransform {}), liveModel, state.dbId, 0),
                                         position, true, browserAuditionLaunchMode (audition), true, false, true);
    }
    showRows();
    // Raised last, when rows and audition already carry the new offsets, so a listener that reads
    // them back does not get the old ones.
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::state });
    context.events.auditionMoved.raise (AuditionMoved { AuditionMoved::What::playhead });
    context.events.patternsChanged.raise (PatternChange { PatternChange::What::storedOffsets });
}
} // namespace quillo::ui
