// "Export Folder with Transformations": the card, the target choice and the export
// in 30 ms steps on the message thread.
#include "ui/editor/BrowseEditor.h"
#include "ui/overlays/OverlayHost.h"

#include "app/activity/QuilloActivity.h"
#include "app/paths/BulkExportPaths.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/fileops/FolderExportOverlay.h"
#include "ui/sidebar/FolderCopy.h"
#include "ui/sidebar/FolderCopyJob.h"

// Opens the export card and hooks up its buttons; no file is written until onStart. The job is
// checked as well as the card because an export keeps running after its card is closed, and a bulk
// export by folderCopy blocks this one too.
void QuilloBrowseEditor::exportFolderWithChanges (const juce::File& folder)
{
    if (folderExportOverlay() != nullptr || folderExportJob != nullptr || folderCopy->bulkExportJob != nullptr)
        return;
    // Shared, because the start callback needs the rows after this method has returned.
    auto items = std::make_shared<std::vector<LibraryBrowse::FolderFileItem>> (
        processorRef.getLibraryOperations().getFileItemsUnderPath (folder.getFullPathName()));
    if (items->empty())
    {
        showReceipt (TRANS ("No MIDI files in this folder"), false);
        return;
    }
    // The card names the transformations that are enabled now; with none enabled the text is
    // empty.
    juce::StringArray changes;
    if (processorRef.getDrumMapConfig().enabled)
        changes.add (TRANS ("DrumMap"));
    if (processorRef.getKeyShiftConfig().enabled)
        changes.add (TRANS ("Key Shift"));
    if (processorRef.getChordFitConfig().enabled)
        changes.add (TRANS ("Chord Fit"));
    if (processorRef.getGrooveConfig().enabled)
        changes.add (TRANS ("Groove"));

    auto* overlay = &overlays->showOverlay (quillo::ui::OverlayTag::folderExport,
                                            std::make_unique<quillo::ui::FolderExportOverlay> ((int) items->size(), changes.joinIntoString (", ")));
    const juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    const juce::Component::SafePointer<quillo::ui::FolderExportOverlay> card (overlay);
    const auto closed = closedFlag;
    const auto refused = TRANS ("Choose a folder outside of the exported folder.");

    overlay->onChooseTarget = [safe, closed, card, folder, refused]
    {
        if (closed->load() || safe == nullptr || ! safe->chooseExportTarget)
            return;
        // The answer can come after the card was closed. A cancelled choice, an empty File, leaves
        // the card as it was.
        safe->chooseExportTarget ([safe, closed, card, folder, refused] (juce::File result)
        {
            if (closed->load() || safe == nullptr || card == nullptr || result == juce::File())
                return;
            // The target may not lie in the source, or the export would write into the folder it
            // reads. For "/Music/Loops", "/Music/Loops/Out" is refused and "/Music/Out" is
            // accepted.
            if (BulkExportPaths::isSameOrInside (folder, result))
                card->setTargetError (refused);
            else
                card->setTarget (result);
        });
    };
    overlay->onStart = [safe, closed, card, folder, items, refused] (const juce::File& target)
    {
        if (closed->load() || safe == nullptr || card == nullptr || safe->folderExportJob != nullptr)
            return;
        if (BulkExportPaths::isSameOrInside (folder, target))
        {
            card->setTargetError (refused);
            return;
        }
        auto job = std::make_shared<quillo::ui::BulkExportJob>();
        job->items = std::move (*items);
        job->sourceRoot = folder;
        job->destinationRoot = target;
        job->applyChanges = true;
        // The plain editor pointer relies on the steps being run by runBulkExportStep, whose timer
        // checks that the editor is alive before each further step.
        job->writeChangedCopy = [editor = safe.getComponent()] (const LibraryBrowse::FolderFileItem& item, juce::String& name)
        { return editor->changedExportFile (item.id, name); };
        safe->folderExportJob = job;
        card->showRunning ((int) job->items.size());
        safe->runBulkExportStep (job);
    };
    // Cancelling just raises a flag. The job stays in folderExportJob until a step reports that it
    // is done.
    overlay->onCancel = [safe, closed]
    {
        if (! closed->load() && safe != nullptr && safe->folderExportJob != nullptr)
            safe->folderExportJob->cancelled = true;
    };
    overlay->onShow = [] (const juce::File& target) { target.revealToUser(); };
}

// Runs one slice and schedules the next through the timer, so the message loop can handle input
// and painting in between. The timer's copy of job keeps it alive from step to step.
void QuilloBrowseEditor::runBulkExportStep (std::shared_ptr<quillo::ui::BulkExportJob> job)
{
    if (closedFlag->load() || job == nullptr)
        return;
    const bool done = job->runStep (30.0);
    // Looked up anew in each step because the user may have closed the card; the export then goes
    // on without showing progress.
    auto* card = folderExportOverlay();
    if (! done)
    {
        if (card != nullptr)
        {
            card->progressDone = job->nextIndex;
            card->progressTotal = (int) job->items.size();
            card->repaint();
        }
        juce::Timer::callAfterDelay (1, [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag, job]
        {
            if (! closed->load() && safe != nullptr)
                safe->runBulkExportStep (job);
        });
        return;
    }
    if (card != nullptr)
        card->showFinished (job->copiedCount, job->skippedCount, job->cancelled, job->destinationRoot);
    QuilloActivity::logExportBulk ("folder", job->copiedCount);
    // Releases the slot if it still holds this job, which allows the next export to start.
    if (folderExportJob == job)
        folderExportJob.reset();
}
