/*
 * A drag starts by stopping the audition and handing JUCE a description that lists paths and
 * library ids side by side, together with an image cut to the first file's loop. Nothing is cut to
 * a loop on disk at that point. When the drag leaves the window, filesForExternalDrop reads the
 * description back, looks up where each file is now, and only then renders and cuts the copies.
 * Entry i of the paths and entry i of the ids must stay the same file throughout.
 */
#include "ui/shell/browse/FileDrags.h"

#include "app/log/QuilloLog.h"
#include "ui/browse/FileDragOut.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/FileTransferCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowModel.h"
#include "ui/shell/files/ChangedCopies.h"
#include "ui/sidebar/FolderTree.h"

namespace quillo::ui
{
FileDrags::FileDrags (WindowContext& contextToUse, BrowseSource& sourceToUse, ChangedCopies& copiesToUse)
    : context (contextToUse), browseSource (sourceToUse), copies (copiesToUse)
{
}

void FileDrags::startLibraryFileDrag (juce::int64 fileId, const juce::String& path, juce::Component& source)
{
    const juce::File file (path);
    if (fileId <= 0 || path.isEmpty() || ! file.existsAsFile())
        return;
    // The container is looked up before the audition stops, so a source outside any drag container
    // leaves the playback running.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&source);
    if (container == nullptr)
        return;
    context.commands.perform (command::StopAuditionForDrag {});
    const juce::StringArray paths { path };
    const juce::Array<juce::int64> ids { fileId };
    container->startDragging (makeStackDragDescription (paths, ids), &source, makeLoopAwareDragImage (paths, fileId), true, nullptr,
                              nullptr);
}

juce::ScaledImage FileDrags::makeLoopAwareDragImage (const juce::StringArray& paths, juce::int64 firstId)
{
    // The pattern may be null, when the id is 0 or no pattern is ready. The image is then made
    // from the paths alone, with 0.0 as its length in beats.
    const NotePattern* pattern = firstId > 0 ? context.patterns.getReady (firstId) : nullptr;
    const auto* regions = context.model.selection().loopRegions();
    if (pattern == nullptr || regions == nullptr)
        return makeBrowseDragImage (paths, pattern, 0.0);
    // The first file's region stands for the whole drag.
    const auto path = context.library.getLibraryFileById (firstId).filePath;
    // Regions are found by path, and the path comes from the library by id rather than from the
    // dragged paths, which can name another file than the library's own.
    const auto region = path.isNotEmpty() ? regions->findRegion (path) : std::nullopt;
    if (! region || region->coversWholeFile())
        return makeBrowseDragImage (paths, pattern, 0.0);
    const double beats = copies.loopExportAxisBeats (firstId, path, pattern);
    // Written as a negated test so that a NaN is turned away as well as 0 and negative lengths.
    if (! (beats > 0.0))
        return makeBrowseDragImage (paths, pattern, 0.0);
    // A region's start and end are fractions of the whole axis. With 16 beats, a region from 0.25
    // to 0.5 crops beats 4 to 8 and the image is 4 beats long.
    const auto cut = cropPatternToRegion (*pattern, region->start * beats, region->end * beats);
    return makeBrowseDragImage (paths, &cut, (region->end - region->start) * beats);
}

void FileDrags::startFileDrag (int row)
{
    auto* liveModel = browseSource.shownList();
    if (row < 0 || liveModel == nullptr || row >= liveModel->getNumRows() || browseSource.shownTable() == nullptr)
        return;
    auto& fileTable = *browseSource.shownTable();
    std::vector<int> rows;
    // A row outside the selection is dragged alone, and the selection stays as it was.
    if (fileTable.isRowSelected (row))
        rows = fileTable.selectedRowsAscending();
    else
        rows.push_back (row);

    // Folder and time are taken once, so all files of this drag are prepared with the same values.
    const auto cache = MidiDragExport::dragCacheFolder();
    const auto now = juce::Time::currentTimeMillis();
    juce::StringArray paths;
    juce::Array<juce::int64> ids;
    int skipped = 0;
    for (const int index : rows)
    {
        const auto* r = liveModel->rows().rowAt (index);
        if (r == nullptr)
        {
            // A selected row the list has not loaded has no path to drag. It is left out and
            // counted for the log, and the drag goes on with the others.
            ++skipped;
            continue;
        }
        if (r->filePath.isEmpty())
            continue;
        const auto file = FileDragOut::fileToDrag (juce::File (r->filePath), r->octaveOffset, r->semitoneOffset, cache, now);
        if (! file.existsAsFile())
            continue;
        // Path and id are added together and only for files that exist, because
        // filesForExternalDrop pairs the two lists by index.
        paths.add (file.getFullPathName());
        ids.add (r->id);
    }
    if (skipped > 0)
        QuilloLog::write ("browse drag: skipped " + juce::String (skipped) + " uncached selected rows");
    if (paths.isEmpty())
        return;

    context.commands.perform (command::StopAuditionForDrag {});
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&fileTable);
    if (container == nullptr)
        return;
    container->startDragging (makeStackDragDescription (paths, ids), &fileTable,
                              makeLoopAwareDragImage (paths, ids.isEmpty() ? 0 : ids.getFirst()), true, nullptr, nullptr);
}

bool FileDrags::filesForExternalDrop (const juce::var& description, juce::StringArray& files, bool& canMoveFiles)
{
    canMoveFiles = false; // the DAW copies
    // A description that yields a folder path is a folder drag. It is answered entirely by the
    // command, and the per-file steps below do not run.
    if (const auto folder = QuilloFolderTree::folderFromDescription (description); folder.getFullPathName().isNotEmpty())
    {
        files = context.commands.perform (command::FolderDragExportFiles { folder });
        return ! files.isEmpty();
    }
    juce::StringArray handed;
    int loopFiltered = 0;
    // A missing property gives a null pointer here. The pointers outlast the returned vars because
    // a var's array is reference counted and the description still holds it.
    const auto* paths = description.isObject() ? description.getProperty ("paths", {}).getArray() : nullptr;
    const auto* ids = description.isObject() ? description.getProperty ("dbIds", {}).getArray() : nullptr;
    for (int i = 0; paths != nullptr && i < paths->size(); ++i)
    {
        // An entry without a matching id gets -1, which skips the library lookup and keeps the
        // path from the description.
        const auto id = ids != nullptr && i < ids->size() ? (juce::int64) (*ids)[i] : (juce::int64) -1;
        // A file moved or renamed in the library since the drag began goes from its new place.
        auto path = (*paths)[i].toString();
        if (id >= 1)
            if (const auto current = context.library.getLibraryFileById (id).filePath; current.isNotEmpty())
                path = current;
        const auto spec = copies.resolveDragRenderSpec (id, path, 0, 0, std::nullopt);
        const auto rendered = MidiDragExport::renderDragFile (spec, juce::File());
        // If rendering gives no existing file, the library file itself goes on to the loop cut.
        const auto current = rendered.getFullPathName().isNotEmpty() && rendered.existsAsFile() ? rendered.getFullPathName() : path;
        // The region is looked up under the library path but applied to the rendered file, so a
        // changed copy keeps its changes and is cut as well.
        const auto final = copies.loopFilteredExportPath (id, path, current);
        if (final != current)
            ++loopFiltered;
        handed.add (final);
    }
    const auto mouse = juce::Desktop::getMousePosition();
    const auto bounds = context.editor.getScreenBounds();
    // Mouse position and window bounds are only logged. They have no say in what is handed over.
    QuilloLog::write ("Browse drag -> external conversion check: mouse=" + mouse.toString() + " editor=" + bounds.toString()
                      + " inside=" + (bounds.contains (mouse) ? "yes" : "no") + " files=" + juce::String (handed.size())
                      + " loopFiltered=" + juce::String (loopFiltered));
    files = handed;
    return ! files.isEmpty();
}

} // namespace quillo::ui
