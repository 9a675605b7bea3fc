// What the window does with the files of its browse list: auditions from the Play
// cells, the thumbnails and the selection, the table's keys, the per-file edits and
// their confirmations, the type menu and dragging files out.
#include "ui/editor/BrowseEditor.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/session/WindowSession.h"

#include "app/log/QuilloLog.h"
#include "master/playback/BlockClock.h"
#include "ui/sidebar/FolderTree.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "master/audition/AuditionController.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/playback/BlockStatus.h"
#include "master/processor/MasterProcessor.h"
#include "master/synth/SystemSynthEngine.h"
#include "ui/browse/FileDragOut.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/browse/FileTableModel.h"
#include "ui/shell/BrowseController.h"
#include "ui/shell/BrowseEdits.h"
#include "ui/shell/GalaxyController.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/sidebar/CollectionCounts.h"

#include <cmath>

namespace
{
// The first loaded row of a file: virtual rows, then the cached pages in order.
const LibraryBrowse::BrowseRow* firstLoadedRow (const quillo::ui::FileTableModel* model, juce::int64 fileId)
{
    return model != nullptr ? model->firstLoadedRowFor (fileId) : nullptr;
}

// The audition names the file: the sounding clip's id, else the attributed id.
bool auditionNames (const QuilloMasterProcessor::AuditionState& state, juce::int64 fileId)
{
    return state.namesFile (fileId);
}
} // namespace

//==== Auditions ===================================================================
AuditionLaunchMode QuilloBrowseEditor::browserLaunchMode() const
{
    return browserAuditionLaunchMode (session->audition());
}

void QuilloBrowseEditor::startOrStopAudition (juce::int64 fileId)
{
    drumMapOnlyAudition = false;
    const auto state = processorRef.getAuditionState();
    if (auditionNames (state, fileId))
    {
        currentAuditionFileId = -1;
        processorRef.stopAudition();
        updateAuditionUi();
        updatePlayhead();
        return;
    }
    startAudition (fileId, browserLaunchMode());
}

void QuilloBrowseEditor::startAudition (juce::int64 fileId, AuditionLaunchMode mode)
{
    clearAuditionTransportStartArm();
    drumMapOnlyAudition = false;
    currentAuditionFileId = fileId;
    processorRef.publishLibraryAudition (fileId, withOctave (activeTransform(), liveModel.get(), fileId, 0), 0.0, true, mode, true, true, false);
    handOverLoopRegion (fileId);
}

void QuilloBrowseEditor::handOverLoopRegion (juce::int64 fileId)
{
    applyLoopRegionForAudition (fileId);
    updateAuditionUi();
    updatePlayhead();
}

void QuilloBrowseEditor::seekAudition (juce::int64 fileId, double position)
{
    const auto state = processorRef.getAuditionState();
    const bool thisFile = auditionNames (state, fileId);
    const auto mode = browserLaunchMode();
    if (mode != AuditionLaunchMode::Immediate)
    {
        if (! thisFile && ! (bool) settings.getValue ("autoPlayEnabled", false))
            return;
        const auto remembered = lastAutoPlayedFileId;
        lastAutoPlayedFileId = 0;
        drumMapOnlyAudition = false;
        currentAuditionFileId = fileId;
        processorRef.publishLibraryAudition (fileId, withOctave (activeTransform(), liveModel.get(), fileId, 0), position, true, mode, true,
                                             remembered != fileId, false);
        handOverLoopRegion (fileId);
        return;
    }
    if (! thisFile)
        return;
    processorRef.getAuditionEngine().seekToNorm (position);
    if (fileId > 0)
        processorRef.getLibraryOperations().trackPlayback (std::vector<std::int64_t> { fileId });
    updateAuditionUi();
    updatePlayhead();
}

void QuilloBrowseEditor::applySelectionEffect (juce::int64 fileId)
{
    live.selectedFileId = fileId;
    live.selectionFromGalaxy = false;
    settings.setLastBrowseFileId (fileId);
    live.pendingRevealFileId = 0;
    if (galaxy != nullptr)
        galaxy->selectFile (fileId);
    if (const auto* row = firstLoadedRow (liveModel.get(), fileId); row != nullptr && row->filePath.isNotEmpty())
        QuilloLog::write ("Selected file: " + row->filePath);
    updateInspector();

    const auto state = processorRef.getAuditionState();
    if (! (bool) settings.getValue ("autoPlayEnabled", false)
        || (fileId > 0 && state.playing && state.dbId == fileId) || auditionNames (state, fileId))
    {
        // A stopped host's next start plays the new selection.
        refreshAuditionTransportStartArm();
        return;
    }
    drumMapOnlyAudition = false;
    currentAuditionFileId = fileId;
    lastAutoPlayedFileId = fileId;
    processorRef.publishLibraryAudition (fileId, withOctave (activeTransform(), liveModel.get(), fileId, 0), 0.0, true, browserLaunchMode(),
                                         true, true, false);
    handOverLoopRegion (fileId);
}

//==== Per-file edits ==============================================================
void QuilloBrowseEditor::applyDescriptionLocally (juce::int64 fileId, const juce::String& text)
{
    browse->edits().applyDescriptionLocally (fileId, text);
}

//==== The type menu ===============================================================
void QuilloBrowseEditor::onTypeCellClicked (int row, juce::Rectangle<int> area) { browse->onTypeCellClicked (row, area); }
void QuilloBrowseEditor::onShowTypeMenu() { browse->onShowTypeMenu(); }
juce::PopupMenu QuilloBrowseEditor::buildTypeMenu (const juce::String& base) { return quillo::ui::BrowseController::buildTypeMenu (base); }
void QuilloBrowseEditor::showShiftTypeMenu (std::vector<juce::int64> targets, juce::String base, juce::Rectangle<int> area)
{
    browse->showShiftTypeMenu (std::move (targets), std::move (base), area);
}
void QuilloBrowseEditor::applyTypeMenuResult (const std::vector<juce::int64>& targets, int result)
{
    browse->applyTypeMenuResult (targets, result);
}
const std::vector<juce::int64>& QuilloBrowseEditor::getTypeMenuTargets() const noexcept { return browse->getTypeMenuTargets(); }
bool QuilloBrowseEditor::isTypeWritePending() const noexcept { return browse->isTypeWritePending(); }

//==== Dragging files out ==========================================================
void QuilloBrowseEditor::stopAuditionForDragIfNeeded()
{
    if (! (bool) settings.getValue ("stopPlaybackOnDrag", true))
        return;
    const auto state = processorRef.getAuditionState();
    if (! state.playing && state.fileDbId <= 0)
        return;
    currentAuditionFileId = -1;
    drumMapOnlyAudition = false;
    processorRef.stopAudition();
    updateAuditionUi();
    updatePlayhead();
}
