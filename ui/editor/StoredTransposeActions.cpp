// The window's changes of the stored pitch offsets: single-file steps through the
// coalescer, and the Transpose submenu's changes of many files at once.
#include "ui/editor/BrowseEditor.h"

#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <algorithm>

namespace
{
bool holdsId (const std::vector<std::int64_t>& ids, std::int64_t id)
{
    return std::find (ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

// Steps one file's stored offsets. The coalescer works out the new value and passes it on through
// the live model's edit handlers, while the loaded rows are changed here directly so that the
// table can show the value at once. Both deltas zero, an id below 1 or no live model does nothing.
void QuilloBrowseEditor::applyStoredTransposeDelta (juce::int64 fileId, int octaveDelta, int semitoneDelta)
{
    if ((octaveDelta == 0 && semitoneDelta == 0) || fileId < 1 || liveModel == nullptr)
        return;
    // Created on the first step and then kept. Its callbacks look up the live model and the
    // handler each time they run, since either may be unset by then.
    if (transposeCoalescer == nullptr)
        transposeCoalescer = std::make_unique<TransposeCoalescer> (
            [this] (std::int64_t id, int value) { if (liveModel != nullptr && liveModel->onOctaveChanged) liveModel->onOctaveChanged (id, value); },
            [this] (std::int64_t id, int value) { if (liveModel != nullptr && liveModel->onSemitoneChanged) liveModel->onSemitoneChanged (id, value); },
            closedFlag);

    bool changed = false;
    const auto stepKind = [&] (bool octave, int delta)
    {
        if (delta == 0)
            return;
        const int shown = octave ? liveModel->octaveOffsetFor (fileId) : liveModel->semitoneOffsetFor (fileId);
        const auto value = transposeCoalescer->step (fileId, octave, delta, shown);
        // No value means that the step changed nothing, so the rows stay as they are and the
        // refresh at the end may be skipped.
        if (! value)
            return;
        // The walk does not stop at the first match, so a file held in several loaded rows is
        // updated in each of them.
        liveModel->forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& row)
        {
            if (row.id == fileId)
                (octave ? row.octaveOffset : row.semitoneOffset) = *value;
        });
        changed = true;
    };
    stepKind (true, octaveDelta);
    stepKind (false, semitoneDelta);
    if (! changed)
        return;
    if (fileId == live.selectedFileId)
        ++selectedFileRevision;
    fileTable->updateContent();
    fileTable->repaint();
}

void QuilloBrowseEditor::addTransposeMenu (juce::PopupMenu& menu)
{
    juce::PopupMenu sub;
    sub.setLookAndFeel (&lookAndFeel);
    for (auto action : { TransposeAction::OctaveUp, TransposeAction::OctaveDown, TransposeAction::SemitoneUp, TransposeAction::SemitoneDown,
                         TransposeAction::ResetOctave, TransposeAction::ResetSemitone })
    {
        // ResetOctave is the first of the two resets, so this one separator divides the four steps
        // from them.
        if (action == TransposeAction::ResetOctave)
            sub.addSeparator();
        // The item id is the base plus the action's enum value; whoever handles the menu result
        // must subtract the same base.
        sub.addItem (quillo::ui::transposeMenuBaseId + (int) action, TRANS (quillo::ui::transposeActionName (action)));
    }
    menu.addSubMenu (TRANS ("Transpose"), sub);
}

void QuilloBrowseEditor::requestBulkTranspose (std::vector<std::int64_t> fileIds, TransposeAction action, juce::String folderName)
{
    auto ids = quillo::ui::validFileIds (std::move (fileIds));
    if (ids.empty())
        return;
    // A folder request takes the bulk path even when the folder holds a single file, because its
    // name is not empty.
    if (ids.size() == 1 && folderName.isEmpty())
    {
        if (quillo::ui::isTransposeStep (action))
        {
            applyStoredTransposeDelta (ids[0], quillo::ui::transposeOctaveDelta (action), quillo::ui::transposeSemitoneDelta (action));
            return;
        }
        if (liveModel == nullptr)
            return;
        // Pending steps are dropped before the reset, or a late one could write its value over the
        // zero.
        if (transposeCoalescer != nullptr)
            transposeCoalescer->discardIfPending (ids);
        auto& edit = action == TransposeAction::ResetOctave ? liveModel->onOctaveChanged : liveModel->onSemitoneChanged;
        if (edit)
            edit (ids[0], 0);
        return;
    }
    // 99 files are changed at once; 100 or more ask first.
    if (ids.size() < 100)
    {
        runBulkTranspose (std::move (ids), action);
        return;
    }

    int atLimit = 0;
    // Without an open database the count stays 0, and the question is still asked.
    if (auto* db = processorRef.getLibraryOperations().getConnection(); db != nullptr && db->isOpen())
        atLimit = quillo::ui::countFilesAtTransposeLimit (*db, ids, action);
    const auto question = quillo::ui::describeBulkTranspose ((int) ids.size(), action, folderName, atLimit);
    quillo::ui::QuilloMessageDialog::showOkCancel (
        this, question.title, question.message, question.okText, TRANS ("Cancel"),
        [editor = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag, ids, action] (bool ok) mutable
        {
            if (ok && editor != nullptr && ! closed->load())
                editor->runBulkTranspose (std::move (ids), action);
        });
}

void QuilloBrowseEditor::runBulkTranspose (std::vector<std::int64_t> fileIds, TransposeAction action)
{
    // Single-file steps still waiting for these files are dropped first, or they could overwrite
    // the bulk result afterwards.
    if (transposeCoalescer != nullptr)
        transposeCoalescer->discardIfPending (fileIds);

    // The ids are copied, not moved, because fileIds is still needed for the library call below.
    // The result is negative for a failure, 0 for no change and otherwise positive.
    auto done = [editor = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag, ids = fileIds] (int changed)
    {
        if (editor == nullptr || closed->load())
            return;
        if (changed < 0)
        {
            editor->showMessageOverlay (TRANS ("Transpose"), TRANS ("The pitch could not be changed. Please try again."));
            return;
        }
        if (changed == 0 || editor->liveModel == nullptr)
            return;
        auto& self = *editor;
        const auto state = self.processorRef.getAuditionState();
        const bool playing = state.playing && state.dbId > 0 && holdsId (ids, state.dbId);
        const juce::int64 selectedId = self.live.selectedFileId;
        const bool selected = selectedId >= 1 && holdsId (ids, selectedId);
        if (! playing && ! selected)
            return; // the library change signal refreshes the lists

        // At most two ids are read back, without a duplicate: playing 7 with 7 selected gives {7},
        // playing 7 with 9 selected gives {7, 9}.
        std::vector<std::int64_t> fresh;
        if (playing)
            fresh.push_back (state.dbId);
        if (selected && (! playing || selectedId != state.dbId))
            fresh.push_back (selectedId);
        // The offsets are taken from the library's rows instead of adding the delta here, so the
        // held rows show what was really stored.
        for (const auto& row : self.processorRef.getLibraryOperations().getBrowseRowsByIds (fresh))
            self.liveModel->forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& held)
            {
                if (held.id == row.id)
                {
                    held.octaveOffset = row.octaveOffset;
                    held.semitoneOffset = row.semitoneOffset;
                }
            });
        if (selected)
            ++self.selectedFileRevision;
        if (playing)
        {
            // The audition is published again from where it stands, with the new pitch. The
            // position is limited to the clip, so a progress of -0.2 restarts at 0.0.
            const double position = juce::jlimit (0.0, 1.0, (double) state.progress);
            self.currentAuditionFileId = state.dbId;
            self.processorRef.publishLibraryAudition (state.dbId, withOctave (self.activeTransform(), self.liveModel.get(), state.dbId, 0),
                                                      position, true, self.browserLaunchMode(), true, false, true);
        }
        self.fileTable->updateContent();
        self.fileTable->repaint();
        self.updateAuditionUi();
        self.updatePlayhead();
        self.refreshDetailOverlayPattern();
    };

    auto& library = processorRef.getLibraryOperations();
    const int octave = quillo::ui::transposeOctaveDelta (action);
    const int semitone = quillo::ui::transposeSemitoneDelta (action);
    // A step passes both deltas, of which a reset has no use; a reset passes true for the octave
    // and false for the semitone.
    if (quillo::ui::isTransposeStep (action))
        library.shiftFilesTranspose (fileIds, octave, semitone, std::move (done));
    else
        library.resetFilesTranspose (fileIds, action == TransposeAction::ResetOctave, std::move (done));
}
