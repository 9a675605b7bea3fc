// What the window does when a file of its browse list is selected, and the hand-overs
// of the per-file edits and the type menu to the browse controller.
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

namespace
{
// The first loaded row of a file: virtual rows, then the cached pages in order.
const LibraryBrowse::BrowseRow* firstLoadedRow (const quillo::ui::FileTableModel* model, juce::int64 fileId)
{
    // A null model gives a null row, so callers can pass the window's model before it exists and
    // test one pointer.
    return model != nullptr ? model->firstLoadedRowFor (fileId) : nullptr;
}
} // namespace

// The window's own selection state is written first; the galaxy, the inspector and the auto-play
// are told afterwards, so whatever they read back from the window already names this file.
void QuilloBrowseEditor::applySelectionEffect (juce::int64 fileId)
{
    live.selectedFileId = fileId;
    live.selectionFromGalaxy = false;
    settings.setLastBrowseFileId (fileId);
    // Zero means nothing is waiting: a reveal still pending for an earlier file must not outlive
    // this newer selection.
    live.pendingRevealFileId = 0;
    if (galaxy != nullptr)
        galaxy->selectFile (fileId);
    // Affects the log line and nothing else. A file whose row is not loaded, or has no path, is
    // selected all the same.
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
// Called on the class and not through browse, so it needs no controller object, unlike the
// hand-overs around it.
juce::PopupMenu QuilloBrowseEditor::buildTypeMenu (const juce::String& base) { return quillo::ui::BrowseController::buildTypeMenu (base); }
void QuilloBrowseEditor::showShiftTypeMenu (std::vector<juce::int64> targets, juce::String base, juce::Rectangle<int> area)
{
    // Both values were taken by copy and are moved on, which spares a second copy of the id list;
    // neither may be used after this call.
    browse->showShiftTypeMenu (std::move (targets), std::move (base), area);
}
void QuilloBrowseEditor::applyTypeMenuResult (const std::vector<juce::int64>& targets, int result)
{
    browse->applyTypeMenuResult (targets, result);
}
// The list is passed on by reference, so a caller that needs the ids for longer than the
// controller keeps them has to copy them.
const std::vector<juce::int64>& QuilloBrowseEditor::getTypeMenuTargets() const noexcept { return browse->getTypeMenuTargets(); }
bool QuilloBrowseEditor::isTypeWritePending() const noexcept { return browse->isTypeWritePending(); }
