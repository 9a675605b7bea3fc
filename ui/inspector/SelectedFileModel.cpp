/*
 * Gathers what is known about the selected file from the loaded table rows, the library and the
 * loop store, and pushes it to the inspector, the selection and the audition. update() is the full
 * refresh, and id 0 sends it down the clearing path instead. The loop methods write one edit
 * through to the same receivers. They find the stored region by selectedFilePath, which update()
 * sets, so a file must have been shown before its loop can be saved.
 */
#include "ui/inspector/SelectedFileModel.h"

#include "app/log/QuilloLog.h"
#include "ui/browse/FileTableModel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/AuditionView.h"
#include "ui/session/FileSelection.h"
#include "ui/session/LibraryPort.h"

namespace quillo::ui
{
namespace
{
constexpr int maxCellNotes = 4096;
} // namespace

SelectedFileModel::SelectedFileModel (Owner o) : owner (std::move (o)) {}

int SelectedFileModel::previewRevision() const noexcept { return owner.selection.previewRevision(); }

// The first matching condition wins, so a 5000-note file in 3/4 reports its note count and not its
// metre. An empty result means there is nothing to remark on.
juce::String SelectedFileModel::selectionNoteFor (const FileRecord& record)
{
    if (! record.folderOnline)
        return juce::translate ("Folder is not reachable");
    // Exactly 4096 notes still fit, so the note starts at 4097.
    if (record.noteCount > maxCellNotes)
        return juce::translate ("Has {total} notes - only the first {max} play in a cell.")
            .replace ("{total}", juce::String (record.noteCount))
            .replace ("{max}", juce::String (maxCellNotes));
    if (record.timeSignature.isEmpty())
        return juce::translate ("Not analysed yet");
    if (record.timeSignature == "4/4")
        return {};
    return juce::translate ("Time signature {sig}").replace ("{sig}", record.timeSignature);
}

// May run repeatedly for the same id: the rating, record and loop are read again each time, while
// the disk check and the note are redone only when the id differs from the remembered one.
void SelectedFileModel::update (juce::int64 selectedFileId)
{
    if (selectedFileId == 0)
    {
        clearSelection();
        return;
    }

    auto& inspector = owner.inspector;
    inspector.getAutoPlayToggle().setOn (owner.autoPlayEnabled && owner.autoPlayEnabled(), false);

    // The last loaded row of the file wins (a cached page over the current rows).
    auto* model = owner.tableModel ? owner.tableModel() : nullptr;
    int rating = 0;
    juce::int64 stamp = 0;
    juce::String classification;
    bool matched = false;
    if (model != nullptr)
        model->rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& row)
        {
            if (row.id != selectedFileId)
                return;
            matched = true;
            rating = row.rating;
            stamp = row.lastModified;
            classification = row.classification;
        });
    // With no loaded row the rating comes from the library, a negative answer counting as 0; the
    // stamp stays 0 and the classification empty.
    if (! matched)
        rating = juce::jmax (0, owner.library.getLibraryFileRating (selectedFileId));

    // The drum map's preview ends once its file no longer plays as the selected one.
    if (owner.auditionView.isDrumMapPreview())
    {
        const auto state = owner.audition.getAuditionState();
        if (! state.playing || state.dbId != selectedFileId)
            owner.auditionView.setDrumMapPreview (false);
    }

    auto record = owner.library.getLibraryFileById (selectedFileId);
    // A tempo below 1 is passed as 0.0, the same value an empty selection sends.
    owner.audition.setSelectedFileTempo (record.tempo >= 1 ? (double) record.tempo : 0.0);

    if (selectedFileId != missingCheckId)
    {
        // Remembering the id keeps repeated refreshes of one file from touching the disk again.
        missingCheckId = selectedFileId;
        bool missing = false;
        if (record.found && record.filePath.isNotEmpty())
        {
            const juce::File file (record.filePath);
            // A directory at the path counts as missing too. A record that was not found, or has
            // no path, never gets here and is not reported as missing.
            missing = ! file.exists() || file.isDirectory();
        }
        // The two flags part later: expireMissingNotice() ends the notice, while
        // selectedFileMissing holds until the next check or an empty selection.
        selectedFileMissing = missingNoticeActive = missing;
        missingFileName = missing ? juce::File (record.filePath).getFileName() : juce::String();
        missingCheckTimeMs = juce::Time::getMillisecondCounter();
        if (missing)
            QuilloLog::write ("Selected file is gone from disk: " + record.filePath);
    }

    if (selectedFileId != selectionNoteId)
    {
        selectionNoteId = selectedFileId;
        selectionNote.clear();
        selectedFileBars = record.found ? record.duration : 0.0;
        if (record.found)
            selectionNote = selectionNoteFor (record);
    }

    if (inspector.getThumbnail().getModel().isFileMissing() != selectedFileMissing)
    {
        inspector.getThumbnail().getModel().setFileMissing (selectedFileMissing);
        inspector.getThumbnail().repaint();
    }
    if (model != nullptr)
    {
        // Row id 0 stands for no missing file. Comparing first avoids a table repaint on refreshes
        // that change nothing.
        const juce::int64 missingRow = selectedFileMissing ? selectedFileId : 0;
        if (model->listing.missingFileId != missingRow)
        {
            model->listing.missingFileId = missingRow;
            if (owner.repaintTable)
                owner.repaintTable();
        }
    }

    // An unconfirmed local comment replaces the database text in this copy of the record. It has
    // to happen before setFile and fileShown, or both would be handed the older description.
    if (owner.pendingComments != nullptr)
        if (const auto pending = owner.pendingComments->find (selectedFileId);
            pending != owner.pendingComments->end() && pending->second != record.description)
            record.description = pending->second;

    inspector.setFile (record, rating, stamp);
    owner.selection.fileShown (selectedFileId, record, classification);
    owner.selection.soundChanged();

    selectedFilePath = record.filePath;
    // Without a stored region the default one is still passed on, so the previous file's loop does
    // not stay on the selection or the thumbnail.
    FileSelection::LoopRegion loop;
    if (owner.store != nullptr)
        if (const auto region = owner.store->findRegion (selectedFilePath))
            loop = { region->start, region->end, true };
    owner.selection.setLoopRegion (loop.start, loop.end, loop.active);
    inspector.getThumbnail().setLoopRegion (loop.start, loop.end, loop.active);

    if (owner.updateAuditionUi)
        owner.updateAuditionUi();
}

// Resetting missingCheckId makes the next selection check the disk again, even for the same file.
// The emptied path makes loopChanged() ignore late edits.
void SelectedFileModel::clearSelection()
{
    owner.audition.setSelectedFileTempo (0.0);
    owner.inspector.clearFile();
    owner.selection.noFileShown();
    selectedFilePath.clear();
    owner.selection.clearLoopRegion();
    missingCheckId = 0;
    selectedFileMissing = missingNoticeActive = false;
}

// Call it after the selection and the store hold the new loop, since the followers and the
// repainted list react to it.
void SelectedFileModel::announceLoopEdit()
{
    owner.selection.loopEdited();
    if (owner.repaintTable)
        owner.repaintTable();
}

void SelectedFileModel::setAuditionLoop (AuditionPort& audition, const AuditionView& view, juce::int64 fileId, bool active, double start,
                                         double end)
{
    // Only the file being auditioned loops at once; the others take their region when they start.
    if (view.auditionedFileId() != fileId)
        return;
    audition.setBrowserLoopRegion (active, start, end);
}

// Ignored without a selected file and path, because the region could not be keyed. A zero-length
// span such as 0.5 to 0.5 is still set on the selection and the store, but reaches the audition as
// inactive.
void SelectedFileModel::loopChanged (juce::int64 selectedFileId, double start, double end)
{
    if (selectedFileId == 0 || selectedFilePath.isEmpty())
        return;
    owner.selection.setLoopRegion (start, end, true);
    if (owner.store != nullptr)
        owner.store->setRegion (selectedFilePath, (float) start, (float) end);
    announceLoopEdit();
    owner.inspector.getThumbnail().setLoopRegion (start, end, true);
    setAuditionLoop (owner.audition, owner.auditionView, selectedFileId, end > start, start, end);
}

// Runs without a path as well; then only the store removal is skipped. The span 0.0 to 1.0 goes
// out together with an inactive flag.
void SelectedFileModel::loopReset (juce::int64 selectedFileId)
{
    owner.selection.clearLoopRegion();
    if (owner.store != nullptr && selectedFilePath.isNotEmpty())
        owner.store->removeRegion (selectedFilePath);
    announceLoopEdit();
    owner.inspector.getThumbnail().setLoopRegion (0.0, 1.0, false);
    setAuditionLoop (owner.audition, owner.auditionView, selectedFileId, false, 0.0, 1.0);
}

void SelectedFileModel::loopKeysMoved (const juce::Array<std::pair<juce::String, juce::String>>& moves)
{
    if (owner.store != nullptr)
        owner.store->moveRegions (moves);
    // Stopping at the first match matters when names are swapped: with a to b and b to a, going on
    // would turn the selected a into b and then back into a.
    for (const auto& [from, to] : moves)
        if (from == selectedFilePath)
        {
            selectedFilePath = to;
            break;
        }
}
} // namespace quillo::ui
