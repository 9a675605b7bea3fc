// "Export Folder with Transformations": the card, the target choice and the export
// in 30 ms steps on the message thread.
#include "ui/shell/files/FolderExport.h"

#include "app/activity/QuilloActivity.h"
#include "app/paths/BulkExportPaths.h"
#include "app/platform/DesktopOpen.h"
#include "ui/fileops/FolderExportOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/sidebar/FolderCopyJob.h"

namespace quillo::ui
{
FolderExport::FolderExport (LibraryPort& libraryToUse, ToolSettingsPort& toolsToUse, OverlayHost& overlaysToUse,
                            std::shared_ptr<std::atomic<bool>> lifetimeToUse, Window windowToUse)
    : library (libraryToUse), tools (toolsToUse), overlays (overlaysToUse), lifetime (std::move (lifetimeToUse)), window (std::move (windowToUse))
{
}

FolderExport::~FolderExport() = default;

// Looked up on each call instead of kept, because the card can close while the export goes on;
// null when it is not open.
FolderExportOverlay* FolderExport::card() const { return overlays.getOverlayIfOpen<FolderExportOverlay> (OverlayTag::folderExport); }

bool FolderExport::isBusy() const { return card() != nullptr || folderExportJob != nullptr; }

void FolderExport::cancel()
{
    // Only marks the job. folderExportJob stays set, and isBusy() true, until runBulkExportStep()
    // sees the job end.
    if (folderExportJob != nullptr)
        folderExportJob->cancelled = true;
}

juce::StringArray FolderExport::activeToolChanges (const ToolSettingsPort& tools)
{
    // The order is fixed, so with Groove and Key Shift enabled the card reads "Key Shift, Groove".
    juce::StringArray names;
    if (tools.getDrumMapConfig().enabled)
        names.add (TRANS ("DrumMap"));
    if (tools.getKeyShiftConfig().enabled)
        names.add (TRANS ("Key Shift"));
    if (tools.getChordFitConfig().enabled)
        names.add (TRANS ("Chord Fit"));
    if (tools.getGrooveConfig().enabled)
        names.add (TRANS ("Groove"));
    return names;
}

void FolderExport::exportFolderWithChanges (const juce::File& folder)
{
    if (isBusy() || window.copyExportRunning())
        return;
    // Shared because the start callback must be copyable and needs the list after this method has
    // returned.
    auto items = std::make_shared<std::vector<LibraryBrowse::FolderFileItem>> (library.getFileItemsUnderPath (folder.getFullPathName()));
    if (items->empty())
    {
        window.showReceipt (TRANS ("No MIDI files in this folder"));
        return;
    }
    const auto changes = activeToolChanges (tools);
    auto* overlay = &overlays.showOverlay (OverlayTag::folderExport,
                                           std::make_unique<FolderExportOverlay> ((int) items->size(), changes.joinIntoString (", ")));
    const juce::WeakReference<FolderExport> safe (this);
    const juce::Component::SafePointer<FolderExportOverlay> card (overlay);
    // A local copy of the member, so the callbacks capture the token itself and can still read it
    // when this object is gone.
    const auto lifetime = this->lifetime;
    const auto refused = TRANS ("Choose a folder outside of the exported folder.");

    overlay->onChooseTarget = [safe, lifetime, card, folder, refused]
    {
        if (lifetime->load() || safe == nullptr || ! safe->chooseExportTarget)
            return;
        // The answer may come much later, so the object, the window and the card are all checked
        // again. An empty result leaves the card's target as it was.
        safe->chooseExportTarget ([safe, lifetime, card, folder, refused] (juce::File result)
        {
            if (lifetime->load() || safe == nullptr || card == nullptr || result == juce::File())
                return;
            // Exporting Drums into Drums or Drums/New is refused, since the copies would land in
            // the tree being exported.
            if (BulkExportPaths::isSameOrInside (folder, result))
                card->setTargetError (refused);
            else
                card->setTarget (result);
        });
    };
    overlay->onStart = [safe, lifetime, card, folder, items, refused] (const juce::File& target)
    {
        if (lifetime->load() || safe == nullptr || card == nullptr || safe->folderExportJob != nullptr)
            return;
        // Tested again because the start callback gets its own target, which need not have come
        // through the chooser above.
        if (BulkExportPaths::isSameOrInside (folder, target))
        {
            card->setTargetError (refused);
            return;
        }
        auto job = std::make_shared<BulkExportJob>();
        // Moved, not copied: from here the files belong to the job, and the count for the card is
        // read from there.
        job->items = std::move (*items);
        job->sourceRoot = folder;
        job->destinationRoot = target;
        job->applyChanges = true;
        // The function is copied out of window, so the job holds no pointer to this object.
        job->writeChangedCopy = [changedCopy = safe->window.changedCopy] (const LibraryBrowse::FolderFileItem& item, juce::String& name)
        { return changedCopy (item.id, name); };
        // Stored before the first step because a small export can finish within it; stored
        // afterwards, the finished job would never be reset and isBusy() would stay true.
        safe->folderExportJob = job;
        card->showRunning ((int) job->items.size());
        safe->runBulkExportStep (job);
    };
    overlay->onCancel = [safe, lifetime]
    {
        if (! lifetime->load() && safe != nullptr)
            safe->cancel();
    };
    // Never the framework's revealToUser: it hands the path to a shell.
    overlay->onShow = [] (const juce::File& target) { quillo::platform::revealInFileManager (target); };
}

void FolderExport::runBulkExportStep (std::shared_ptr<BulkExportJob> job)
{
    if (lifetime->load() || job == nullptr)
        return;
    const bool done = job->runStep (30.0);
    // Fetched after the step and allowed to be null: closing the card does not by itself end the
    // export.
    auto* open = card();
    if (! done)
    {
        if (open != nullptr)
        {
            open->progressDone = job->nextIndex;
            open->progressTotal = (int) job->items.size();
            open->repaint();
        }
        // Going back to the message loop between steps lets the card repaint and a click on cancel
        // arrive. The callback holds the job, so it outlives the wait.
        juce::Timer::callAfterDelay (1, [safe = juce::WeakReference<FolderExport> (this), lifetime = this->lifetime, job]
        {
            if (! lifetime->load() && safe != nullptr)
                safe->runBulkExportStep (job);
        });
        return;
    }
    if (open != nullptr)
        open->showFinished (job->copiedCount, job->skippedCount, job->cancelled, job->destinationRoot);
    QuilloActivity::logExportBulk ("folder", job->copiedCount);
    // Clears only the job that has just ended, so a different job stored in the meantime would be
    // kept.
    if (folderExportJob == job)
        folderExportJob.reset();
}
} // namespace quillo::ui
