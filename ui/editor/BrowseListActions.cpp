// What the window does with the files of its browse list: auditions from the Play
// cells, the thumbnails and the selection, the table's keys, the per-file edits and
// their confirmations, the type menu and dragging files out.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/LibraryAudition.h"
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

namespace Cells = quillo::ui::FileTableCells;
using quillo::ui::selectedRowsAscending;

namespace
{
// The first loaded row of a file: virtual rows, then the cached pages in order.
const LibraryBrowse::BrowseRow* firstLoadedRow (const quillo::ui::FileTableModel* model, juce::int64 fileId)
{
    return model != nullptr ? model->firstLoadedRowFor (fileId) : nullptr;
}
} // namespace

//==== The table's callbacks =======================================================
void QuilloBrowseEditor::wireFileActions (FileTableModel& model)
{
    model.onRowClicked = [this] (int row, juce::ModifierKeys mods, bool isMouseUp)
    { fileTable->selectRowsBasedOnModifierKeys (row, mods, isMouseUp); };
    model.isGmDrumsPreview = [this] { return processorRef.getAuditionController().auditionGmDrums.load(); };
    model.onPlayClicked = [this] (std::int64_t fileId, juce::ModifierKeys mods) { onPlayClicked (fileId, mods); };
    model.onSeekRequested = [this] (std::int64_t fileId, double position) { seekAudition (fileId, position); };
    model.onContextMenu = [this] (int row, juce::Point<int> screenPos) { onFileContextMenu (row, screenPos); };
    model.onSortChanged = [this] (int columnId, bool forwards) { onSortChanged (columnId, forwards); };
    auto& edits = browse->edits();
    model.onOctaveChanged = [&edits] (std::int64_t fileId, int value) { edits.onOffsetChanged (true, fileId, value); };
    model.onSemitoneChanged = [&edits] (std::int64_t fileId, int value) { edits.onOffsetChanged (false, fileId, value); };
    model.onDescriptionChanged = [&edits] (std::int64_t fileId, const juce::String& text) { edits.onDescriptionEdited (fileId, text); };
    model.onRatingChanged = [&edits] (std::int64_t fileId, int rating, int) { edits.onRatingEdited (fileId, rating); };
    model.onTypeCellClicked = [this] (int row, juce::Rectangle<int> area) { onTypeCellClicked (row, area); };
    model.onShowTypeMenu = [this] { onShowTypeMenu(); };
    model.onDragStarted = [this] (int row, const juce::File&, std::int64_t) { startFileDrag (row); };
    model.hasActiveTransform = [this]
    {
        const juce::ScopedLock held (processorRef.getProcessorLock());
        return processorRef.getDrumMapConfig().enabled || processorRef.getChordFitConfig().enabled || processorRef.getKeyShiftConfig().enabled
               || processorRef.getGrooveConfig().enabled;
    };
}

void QuilloBrowseEditor::onPlayClicked (juce::int64 fileId, juce::ModifierKeys mods)
{
    if (! mods.isShiftDown())
    {
        startOrStopAudition (fileId);
        return;
    }
    if (processorRef.getUnifiedOutputMode() != QuilloMasterProcessor::UnifiedOutputMode::systemSynth)
    {
        startOrStopAudition (fileId);
        browserNoticeText = TRANS ("Drums preview needs the Internal Synth");
        updateStatusBanner();
        return;
    }

    auto& audition = processorRef.getAuditionController();
    auto& synth = processorRef.getSystemSynth();
    std::array<int, 16> none;
    none.fill (-1);
    if (audition.auditionGmDrums.load())
    {
        audition.auditionGmDrums = false;
        processorRef.synthPanicRequested = true;
        synth.setChannelProgramOverrides (none);
        audition.auditionGmInstrument = juce::jlimit (-1, 127, drumsPreviewSavedProgram);
        synth.setForcedProgram (audition.auditionGmInstrument);
    }
    else
    {
        drumsPreviewSavedProgram = audition.auditionGmInstrument;
        audition.auditionGmDrums = true;
        processorRef.synthPanicRequested = true;
        synth.setChannelProgramOverrides (none);
    }
    updateAuditionUi();
    if (fileTable != nullptr)
        fileTable->repaint();
    startOrStopAudition (fileId);
}

void QuilloBrowseEditor::onFileContextMenu (int row, juce::Point<int> screenPos)
{
    if (liveModel == nullptr)
        return;
    if (! fileTable->isRowSelected (row))
        fileTable->selectRow (row, true, false);
    std::vector<FileContextItem> items;
    for (const int selected : selectedRowsAscending (*fileTable))
        if (const auto* r = liveModel->rowAt (selected))
            items.push_back ({ r->id, r->filePath, r->fileName, r->classification, r->genre, r->tempo });
    if (! items.empty())
        showFileContextMenu (std::move (items), screenPos, false);
}

void QuilloBrowseEditor::onSortChanged (int columnId, bool forwards)
{
    if (columnId == Cells::play || columnId == Cells::pattern || columnId == Cells::type || columnId == Cells::dragHandle
        || columnId == Cells::octave)
        return;
    if (live.similarityActive && live.similarityPreserveOrder)
        return;
    if (columnId == Cells::rating && forwards && live.sortColumnId != Cells::rating)
    {
        // Best-rated first: the header calls back with the descending order.
        fileTable->getHeader().setSortColumnId (Cells::rating, false);
        return;
    }
    live.sortColumnId = columnId;
    live.sortForwards = forwards;
    // Similarity lists are sorted in memory with find-similar; until then they refresh.
    refreshFiles();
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
    libraryAudition->autoPlaySelection (fileId);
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
juce::ScaledImage QuilloBrowseEditor::makeLoopAwareDragImage (const juce::StringArray& paths, juce::int64 firstId)
{
    // Loop regions are not kept yet, so the whole pattern shows.
    const NotePattern* pattern = firstId > 0 && patternCache != nullptr ? patternCache->getReady (firstId) : nullptr;
    return quillo::ui::makeBrowseDragImage (paths, pattern, 0.0);
}

void QuilloBrowseEditor::startFileDrag (int row)
{
    if (row < 0 || liveModel == nullptr || row >= liveModel->getNumRows())
        return;
    std::vector<int> rows;
    if (fileTable->isRowSelected (row))
        rows = selectedRowsAscending (*fileTable);
    else
        rows.push_back (row);

    const auto cache = MidiDragExport::dragCacheFolder();
    const auto now = juce::Time::currentTimeMillis();
    juce::StringArray paths;
    juce::Array<juce::int64> ids;
    int skipped = 0;
    for (const int index : rows)
    {
        const auto* r = liveModel->rowAt (index);
        if (r == nullptr)
        {
            ++skipped;
            continue;
        }
        if (r->filePath.isEmpty())
            continue;
        const auto file = quillo::ui::FileDragOut::fileToDrag (juce::File (r->filePath), r->octaveOffset, r->semitoneOffset, cache, now);
        if (! file.existsAsFile())
            continue;
        paths.add (file.getFullPathName());
        ids.add (r->id);
    }
    if (skipped > 0)
        QuilloLog::write ("browse drag: skipped " + juce::String (skipped) + " uncached selected rows");
    if (paths.isEmpty())
        return;

    stopAuditionForDragIfNeeded();
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (fileTable.get());
    if (container == nullptr)
        return;
    container->startDragging (quillo::ui::makeStackDragDescription (paths, ids), fileTable.get(),
                              makeLoopAwareDragImage (paths, ids.isEmpty() ? 0 : ids.getFirst()), true, nullptr, nullptr);
}

bool QuilloBrowseEditor::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details, juce::StringArray& files,
                                                               bool& canMoveFiles)
{
    canMoveFiles = false; // the DAW copies
    if (const auto folder = quillo::ui::QuilloFolderTree::folderFromDescription (details.description); folder.getFullPathName().isNotEmpty())
    {
        files = folderDragExportFiles (folder);
        return ! files.isEmpty();
    }
    juce::StringArray handed;
    int loopFiltered = 0;
    const auto* paths = details.description.isObject() ? details.description.getProperty ("paths", {}).getArray() : nullptr;
    const auto* ids = details.description.isObject() ? details.description.getProperty ("dbIds", {}).getArray() : nullptr;
    for (int i = 0; paths != nullptr && i < paths->size(); ++i)
    {
        const auto id = ids != nullptr && i < ids->size() ? (juce::int64) (*ids)[i] : (juce::int64) -1;
        // A file moved or renamed in the library since the drag began goes from its new place.
        auto path = (*paths)[i].toString();
        if (id >= 1)
            if (const auto current = processorRef.getLibraryOperations().getLibraryFileById (id).filePath; current.isNotEmpty())
                path = current;
        const auto spec = resolveDragRenderSpec (id, path, 0, 0, std::nullopt);
        const auto rendered = MidiDragExport::renderDragFile (spec, juce::File());
        const auto current = rendered.getFullPathName().isNotEmpty() && rendered.existsAsFile() ? rendered.getFullPathName() : path;
        const auto final = loopFilteredExportPath (id, path, current);
        if (final != current)
            ++loopFiltered;
        handed.add (final);
    }
    const auto mouse = juce::Desktop::getMousePosition();
    const auto bounds = getScreenBounds();
    QuilloLog::write ("Browse drag -> external conversion check: mouse=" + mouse.toString() + " editor=" + bounds.toString()
                      + " inside=" + (bounds.contains (mouse) ? "yes" : "no") + " files=" + juce::String (handed.size())
                      + " loopFiltered=" + juce::String (loopFiltered));
    files = handed;
    return ! files.isEmpty();
}
