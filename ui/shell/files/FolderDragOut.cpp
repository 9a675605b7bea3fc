// A folder dragged out of the window: its changed copy prepared in the background,
// and what the drag hands the DAW.
#include "ui/shell/files/FolderDragOut.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "ui/fileops/FolderDragNotice.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/shell/files/FolderDragSnapshot.h"
#include "ui/shell/audition/WindowTransform.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/toolkit/CountText.h"
#include "ui/toolkit/TimeSlice.h"

#include <algorithm>

namespace quillo::ui
{
namespace
{
// The limit itself is refused: 1999 files are prepared, 2000 are not.
constexpr size_t tooManyFiles = 2000;
// A slice holds the message thread at most 8 ms: its steps stop at 7, which leaves room
// for a step slower than the slowest so far and for handing the files to the worker
// after the last one (a quarter of a millisecond).
constexpr double sliceMs = 7.0;
} // namespace

FolderDragOut::FolderDragOut (LibraryPort& libraryToUse, ToolSettingsPort& toolsToUse, OutputPort& outputToUse, WindowWorkers& workersToUse,
                              Window windowToUse)
    : library (libraryToUse), tools (toolsToUse), output (outputToUse), workers (workersToUse), window (std::move (windowToUse))
{
}

FolderDragOut::~FolderDragOut() = default;

// Answers from settings and stored values without rendering a file. The tool settings, which hold
// for the whole folder, come first; the files are walked only if none of those decides it.
bool FolderDragOut::folderExportWouldChange (const std::vector<LibraryBrowse::FolderFileItem>& files) const
{
    const auto chain = WindowTransform::toolChain (tools);
    const auto& ks = chain.keyShift;
    if (ks.enabled)
    {
        if (ks.algorithm == 0
            && ((ks.sourceRootKnown && ks.sourceRoot != ks.targetRoot) || ks.transposeScaleMode == "filter" || ks.transposeScaleMode == "constrain"))
            return true;
        if (ks.algorithm == 1 && ks.scaleMode != "keep")
            return true;
    }
    // An enabled chord fit without chords changes nothing, and neither does an empty drum map
    // below.
    if (chain.chordFit.enabled && chain.chordFit.data != nullptr && ! chain.chordFit.data->chords.empty())
        return true;
    if (chain.groove.enabled)
        return true;
    if (chain.drumMapEnabled && ! chain.drumMap.empty())
        return true;
    if (output.getAuditionDrumsOnChannel10())
        return true;
    // One file with its own transposition or a trimmed loop is enough to make the whole folder
    // count as changed.
    const auto* loopRegionStore = window.loopRegions();
    for (const auto& file : files)
    {
        if (file.octaveOffset != 0 || file.semitoneOffset != 0)
            return true;
        if (loopRegionStore != nullptr)
            if (const auto region = loopRegionStore->findRegion (file.filePath); region && ! region->coversWholeFile())
                return true;
    }
    return false;
}

// Starts over for a folder. It ends in one of four states: not a directory, unchanged, too many
// files, or a snapshot whose first slice has already run. folderDragExportFiles later reads these
// states to choose its answer.
void FolderDragOut::beginFolderDragPreparation (const juce::File& folder)
{
    if (folderDragNotice != nullptr)
        folderDragNotice->hide();
    // Must come before folderDragPath is overwritten. For the same folder the earlier preparer
    // survives, so its copy can be used again if the new key matches.
    if (! quillo::platform::samePath (folder, juce::File (folderDragPath)))
        folderDragPreparer.reset();
    folderDragPath = folder.getFullPathName();
    folderDragFileCount = 0;
    folderDragUnchanged = folderDragTooMany = false;
    folderDragSnapshot.reset();
    if (! folder.isDirectory())
        return;

    auto files = library.getFileItemsUnderPath (folder.getFullPathName());
    folderDragFileCount = (int) files.size();
    // Exact code-point order, so "B" comes before "a".
    std::sort (files.begin(), files.end(), [] (const auto& a, const auto& b)
    {
        // Equal paths are ordered by id, so the same set of files gives the same sequence, and
        // with it a comparable key.
        const int c = a.filePath.compare (b.filePath);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    // Tested before the file limit, so an unchanged folder can be dragged whatever its size.
    if (! folderExportWouldChange (files))
    {
        folderDragUnchanged = true;
        return;
    }
    if (files.size() >= tooManyFiles)
    {
        folderDragTooMany = true;
        return;
    }
    // The key opens with the folder path and the file count, and each resolved file then adds its
    // share. The count has to be read before files is moved into the snapshot.
    auto snapshot = std::make_unique<FolderDragSnapshot>();
    snapshot->folderPath = folder.getFullPathName();
    snapshot->items.reserve (files.size());
    FolderDragPreparer::add (snapshot->key, snapshot->folderPath);
    FolderDragPreparer::add (snapshot->key, juce::String ((juce::int64) files.size()));
    snapshot->files = std::move (files);
    folderDragSnapshot = std::move (snapshot);
    advanceFolderDragPreparation();
}

// Resolves files until the time is used up. False means there is more to do, and nextIndex in the
// snapshot marks where the next call goes on; true means every file is resolved.
bool FolderDragOut::resolveSlice (FolderDragSnapshot& snap)
{
    const auto* loopRegionStore = window.loopRegions();
    TimeSlice slice (sliceMs, snap.slowestFileMs);
    while (snap.nextIndex < snap.files.size())
    {
        if (! slice.nextStepFits())
            return false;
        const auto& file = snap.files[snap.nextIndex++];
        FolderDragPreparer::Item item;
        item.spec = window.renderSpec (file.id, file.filePath);
        const juce::File source (juce::File::isAbsolutePath (file.filePath) ? juce::File (file.filePath) : juce::File());
        // A file that is gone still becomes an item, with the default size and time, so the item
        // count stays equal to the file count.
        if (source.existsAsFile())
        {
            item.fileSize = source.getSize();
            item.modifiedMs = source.getLastModificationTime().toMilliseconds();
        }
        if (loopRegionStore != nullptr)
            if (const auto region = loopRegionStore->findRegion (file.filePath); region && ! region->coversWholeFile())
            {
                item.loopRegion = std::make_pair (region->start, region->end);
                // Asked only for files with a trimmed loop, because finding the axis can mean
                // reading the MIDI file. An unknown axis is left unset.
                if (const auto axis = window.loopAxisBeats (file.id, file.filePath); axis > 0.0)
                    item.loopAxisBeats = axis;
            }
        // Measures what one file adds to the key. With 50 bytes before and 250 after the first of
        // 1000 files, the reserve is 250 + 999 * 200 * 5 / 4 = 250000 bytes, a quarter more than
        // the estimate for the rest.
        const auto keyBytes = snap.key.size();
        FolderDragPreparer::appendSnapshotKey (snap.key, item);
        // A big folder's key runs to megabytes: growing it by doubling would copy it
        // whole inside a slice, so the first file's share reserves room for all.
        if (snap.items.empty())
            snap.key.reserve (snap.key.size() + (snap.files.size() - 1) * (snap.key.size() - keyBytes) * 5 / 4);
        // Comes after the reserve, whose test for an empty list holds only during the first file.
        snap.items.push_back (std::move (item));
    }
    return true;
}

// Runs one slice, and once the last file is resolved hands the items to a background preparer.
// Called at the start of a drag and then from the poll.
void FolderDragOut::advanceFolderDragPreparation()
{
    if (folderDragSnapshot == nullptr || ! resolveSlice (*folderDragSnapshot))
        return;

    auto& snap = *folderDragSnapshot;
    auto key = std::move (snap.key);
    // An equal key means nothing relevant has changed since the last drag, so the existing
    // preparer is kept, whether still running or finished.
    if (folderDragPreparer == nullptr || folderDragPreparer->key != key)
    {
        // Resetting first destroys the old preparer before the new one is constructed; the
        // assignment alone would let both exist for a moment.
        folderDragPreparer.reset();
        folderDragPreparer = std::make_unique<FolderDragPreparer> (workers, juce::File (snap.folderPath), std::move (snap.items), std::move (key));
    }
    // Must be last, as snap refers into this object. Its absence also tells folderDragExportFiles
    // that the preparer is up to date.
    folderDragSnapshot.reset();
}

// Never waits for the preparation. It returns the original folder when nothing would change and
// the prepared copy when that is finished; otherwise the list is empty and a notice tells the user
// why.
juce::StringArray FolderDragOut::folderDragExportFiles (const juce::File& folder)
{
    // Covers a folder whose preparation was not started by dragStarted.
    if (! quillo::platform::samePath (folder, juce::File (folderDragPath)))
        beginFolderDragPreparation (folder);

    // Progress is counted in two stages, first files resolved into the snapshot, then files
    // processed by the preparer. With 120 of 300 files resolved the notice says 120 of 300, and
    // the second stage counts separately.
    int done = 0, total = folderDragFileCount;
    if (folderDragSnapshot != nullptr)
        total = (int) folderDragSnapshot->files.size(), done = (int) folderDragSnapshot->nextIndex;
    else if (folderDragPreparer != nullptr)
        total = (int) folderDragPreparer->items.size(), done = folderDragPreparer->processed.load();

    juce::StringArray files;
    juce::String mode, notice;
    if (folderDragUnchanged)
    {
        mode = "original";
        files.add (folder.getFullPathName());
    }
    else if (folderDragTooMany)
    {
        mode = "refused-large";
        notice = TRANS ("Too many files to drag with changes. Use Export Folder with Transformations.");
    }
    else if (folderDragSnapshot == nullptr && folderDragPreparer != nullptr && folderDragPreparer->finished.load())
    {
        auto& prep = *folderDragPreparer;
        // A finished preparer is usable only if it was not stopped and copied at least one file.
        if (! prep.stopped.load() && prep.copied.load() > 0)
        {
            mode = "ready";
            prep.consumed = true;
            files.add (prep.outputFolder.getFullPathName());
            // Skipped files are taken out of the count and named separately: 10 processed with 2
            // skipped reads as 8 changed files and "(2 skipped)".
            notice = countText (prep.processed.load() - prep.skipped.load(),
                                            NEEDS_TRANS ("Dragging %d changed file. Its name shows the change, e.g. _B_to_C."),
                                            NEEDS_TRANS ("Dragging %d changed files. Their names show the change, e.g. _B_to_C."));
            if (prep.skipped.load() > 0)
                notice << " " << TRANS ("(%d skipped)").replace ("%d", juce::String (prep.skipped.load()));
        }
        else
        {
            mode = "failed";
            notice = TRANS ("Folder drag preparation failed. Use Export Folder with Transformations.");
        }
    }
    else
    {
        // Reached while files are still being resolved or the preparer is still at work.
        mode = "waiting";
        notice = countOfText (done, total, NEEDS_TRANS ("Still preparing: %d of %n file. Drag the folder again in a moment."),
                                          NEEDS_TRANS ("Still preparing: %d of %n files. Drag the folder again in a moment."));
    }
    const auto ms = folderDragPreparer != nullptr ? juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - folderDragPreparer->startMs) : 0;
    QuilloLog::write ("Folder drag out: mode=" + mode + " done=" + juce::String (done) + " total=" + juce::String (total)
                      + " ms=" + juce::String (ms));
    if (notice.isNotEmpty())
        showFolderDragNotice (notice);
    return files;
}

void FolderDragOut::showFolderDragNotice (const juce::String& text)
{
    // The notice is created on first use and then kept, so later calls only place it again and
    // change its text.
    if (folderDragNotice == nullptr)
    {
        folderDragNotice = std::make_unique<FolderDragNotice>();
        window.parent->addAndMakeVisible (*folderDragNotice);
    }
    const int W = window.parent->getWidth(), H = window.parent->getHeight();
    // Below 590 pixels the notice leaves 15 on each side, so a width of 500 gives 470. From 590 up
    // it stays at 560, and the two rules meet there without a jump.
    const int w = W < 590 ? W - 30 : 560;
    folderDragNotice->setBounds ((W - w) / 2, (H - 86) / 2, w, 86);
    folderDragNotice->show (text, window.dragActive());
}

void FolderDragOut::dragStarted (const juce::var& description)
{
    // A drag that carries MIDI paths is a drag of files and needs no folder copy. The preparation
    // hides an old notice, so it comes before the notice learns of the new drag.
    if (! QuilloFolderTree::descriptionHasMidiPaths (description))
        if (const auto folder = QuilloFolderTree::folderFromDescription (description); folder.getFullPathName().isNotEmpty())
            beginFolderDragPreparation (folder);
    if (folderDragNotice != nullptr)
        folderDragNotice->dragStarted();
}

// Only the notice is told. The preparation carries on after the drop, which is what lets a second
// drag find the copy ready.
void FolderDragOut::dragEnded()
{
    if (folderDragNotice != nullptr)
        folderDragNotice->dragEnded();
}

void FolderDragOut::followPoll (WindowEvents& events)
{
    // Each tick runs at most one slice, so a large folder is spread over many ticks. The
    // subscription is held as a member because its handler captures this.
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick&)
    {
        if (folderDragSnapshot != nullptr)
            advanceFolderDragPreparation();
    }));
}
} // namespace quillo::ui
