/*
 * Copies a folder with its MIDI files into a watched folder, in short steps on a timer so that the
 * window stays responsive. copyFolderIntoFolder checks the request and asks first when there are
 * many files; start creates the destination and the job; runBulkExportStep repeats until the job
 * is done; finish has the result scanned and shows the receipt. bulkExportJob marks a copy as
 * running and blocks a second one. Callbacks that can run later first check the window's flag and
 * a weak pointer to alive before they touch this object.
 */
#include "ui/sidebar/FolderCopy.h"

#include "app/log/QuilloLog.h"
#include "app/paths/BulkExportPaths.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/CardCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/sidebar/FolderFileImport.h"
#include "ui/toolkit/CountText.h"

namespace quillo::ui
{
FolderCopy::FolderCopy (WindowContext& context, Hooks h)
    : library (context.library), commands (context.commands), hooks (std::move (h)), goneFlag (context.lifetime)
{
}

juce::int64 FolderCopy::watchedFolderIdForFolder (const juce::File& folder) const
{
    return FolderFileImport::watchedFolderIdForFolder (library.getWatchedFolders(), folder);
}

void FolderCopy::showReceipt (const juce::String& text) { commands.perform (command::ShowReceipt { text, false }); }

// Callbacks still waiting find their weak pointer to alive expired once the members are gone, and
// return. The job may live on in such a callback, so it is cancelled here too.
FolderCopy::~FolderCopy()
{
    *alive = false;
    if (bulkExportJob != nullptr)
        bulkExportJob->cancelled = true;
}

// Names of up to 32 characters stay whole; longer ones become 29 characters plus three dots, again
// 32.
juce::String FolderCopy::shortName (const juce::String& name)
{
    return name.length() >= 33 ? name.substring (0, 29) + "..." : name;
}

// Lists each kind of change once, however many files have it, after the names the active tools
// give.
juce::StringArray FolderCopy::changeNames (const std::vector<LibraryBrowse::FolderFileItem>& items) const
{
    juce::StringArray names = hooks.activeToolChanges ? hooks.activeToolChanges() : juce::StringArray();
    for (const auto& item : items)
    {
        if (item.octaveOffset != 0)
            names.addIfNotAlreadyThere (TRANS ("Octave"));
        if (item.semitoneOffset != 0)
            names.addIfNotAlreadyThere (TRANS ("Semitone"));
        if (hooks.hasLoopRegion && hooks.hasLoopRegion (item.filePath))
            names.addIfNotAlreadyThere (TRANS ("Loop"));
    }
    return names;
}

void FolderCopy::copyFolderIntoFolder (const juce::File& source, const juce::File& target)
{
    // Ids below 1 mean that no watched folder was found for the target.
    if (watchedFolderIdForFolder (target) < 1)
    {
        showReceipt (TRANS ("Drop target is not watched"));
        return;
    }
    if ((hooks.exportOverlayOpen && hooks.exportOverlayOpen()) || bulkExportJob != nullptr)
    {
        showReceipt (TRANS ("A folder export is still running. Try again when it is done."));
        return;
    }
    // Shared, so the list outlives this call while the question is open.
    auto items = std::make_shared<std::vector<LibraryBrowse::FolderFileItem>> (library.getFileItemsUnderPath (source.getFullPathName()));
    if (items->empty())
    {
        showReceipt (TRANS ("No MIDI files in this folder"));
        return;
    }
    const int n = (int) items->size();
    // Small copies start at once, with changes applied and without a progress card.
    if (n < confirmThreshold)
    {
        start (source, target, items, true, false);
        return;
    }
    // A copy that changes nothing asks only whether to copy.
    const auto changes = hooks.wouldChange && hooks.wouldChange (*items) ? changeNames (*items) : juce::StringArray();
    // Each call fills the first %s still left, so the source has to come before the target.
    auto message = countText (n, NEEDS_TRANS ("Copy %d file from %s to %s?"), NEEDS_TRANS ("Copy %d files from %s to %s?"))
                       .replaceFirstOccurrenceOf ("%s", shortName (source.getFileName()))
                       .replaceFirstOccurrenceOf ("%s", shortName (target.getFileName()));
    if (! changes.isEmpty())
        message << "\n" << TRANS ("Changes: %s").replace ("%s", changes.joinIntoString (", "));
    std::weak_ptr<bool> life = alive;
    hooks.confirm (message, ! changes.isEmpty(), [this, life, flag = goneFlag, source, target, items, three = ! changes.isEmpty()] (int answer)
    {
        if (flag->load() || life.expired())
            return;
        // 1 copies with changes. 2 copies the originals and counts only when that choice was
        // offered; anything else cancels.
        if (answer == 1 || (answer == 2 && three))
            start (source, target, items, answer == 1, true);
        else
            QuilloLog::write ("Folder copy answer: cancel");
    });
}

void FolderCopy::start (const juce::File& source, const juce::File& target, std::shared_ptr<std::vector<LibraryBrowse::FolderFileItem>> items,
                        bool withChanges, bool asked)
{
    if (gone())
        return;
    if (asked)
        QuilloLog::write ("Folder copy answer: " + juce::String (withChanges ? "changes" : "originals"));
    // Checked again, because another export may have started while the question was open.
    if (bulkExportJob != nullptr || (hooks.exportOverlayOpen && hooks.exportOverlayOpen()))
    {
        showReceipt (TRANS ("A folder export is still running. Try again when it is done."));
        return;
    }
    // The folders may likewise have been removed or unwatched in the meantime.
    if (! source.isDirectory() || ! target.isDirectory() || watchedFolderIdForFolder (target) < 1)
    {
        showReceipt (TRANS ("Could not create the folder"));
        return;
    }
    const auto destination = BulkExportPaths::uniqueChildFolder (target, source.getFileName());
    if (destination == juce::File() || ! destination.createDirectory())
    {
        showReceipt (TRANS ("Could not create the folder"));
        return;
    }
    auto job = std::make_shared<BulkExportJob>();
    job->items = *items;
    job->sourceRoot = source;
    job->destinationRoot = destination;
    job->applyChanges = withChanges;
    if (hooks.changedCopy)
        job->writeChangedCopy = [fn = hooks.changedCopy] (const LibraryBrowse::FolderFileItem& item, juce::String& name)
        { return fn (item.id, name); };
    const auto targetId = watchedFolderIdForFolder (target);
    std::weak_ptr<bool> life = alive;
    job->onFinished = [this, life, flag = goneFlag, target, targetId] (BulkExportJob& j)
    {
        if (! flag->load() && ! life.expired())
            finish (j, target, targetId);
    };
    // Set before the first step, so that a second copy is refused from here on.
    bulkExportJob = job;
    QuilloLog::write ("Folder copy in tree: " + juce::String ((int) items->size()) + " files -> " + destination.getFullPathName());
    showReceipt (TRANS ("Copying folder..."));
    if (asked)
    {
        folderCopyCard = std::make_unique<FolderCopyCard>();
        // Weak, so the card's stop button does not keep a finished job alive.
        std::weak_ptr<BulkExportJob> weakJob = job;
        folderCopyCard->onStop = [life, flag = goneFlag, weakJob]
        {
            if (flag->load() || life.expired())
                return;
            if (auto j = weakJob.lock())
            {
                QuilloLog::write ("Folder copy stopped by user");
                j->cancelled = true;
            }
        };
        // finish deletes the card; the SafePointer then turns null and a late progress call does
        // nothing.
        juce::Component::SafePointer<FolderCopyCard> card (folderCopyCard.get());
        job->onProgress = [flag = goneFlag, card] (int done, int total)
        {
            if (flag->load() || card == nullptr)
                return;
            card->filesDone = done;
            card->filesTotal = total;
            card->repaint();
        };
        folderCopyCard->filesTotal = (int) items->size();
        if (hooks.showCard)
            hooks.showCard (*folderCopyCard);
    }
    // The first step runs right here, so the callbacks and the card must be in place by now.
    runBulkExportStep (job);
}

void FolderCopy::runBulkExportStep (std::shared_ptr<BulkExportJob> job)
{
    if (gone() || job == nullptr)
        return;
    // False means files are left. The short delay returns control to the message loop, so painting
    // and the stop button work between steps.
    if (! job->runStep (stepBudgetMs))
    {
        std::weak_ptr<bool> life = alive;
        juce::Timer::callAfterDelay (1, [this, life, flag = goneFlag, job]
        {
            if (! flag->load() && ! life.expired())
                runBulkExportStep (job);
        });
        return;
    }
    // bulkExportJob is still set while this runs; it is released only afterwards, and only if it
    // is still this job.
    if (job->onFinished)
        job->onFinished (*job);
    if (bulkExportJob == job)
        bulkExportJob.reset();
}

void FolderCopy::finish (BulkExportJob& job, const juce::File& target, juce::int64 targetId)
{
    folderCopyCard.reset();
    const auto newPath = job.destinationRoot.getFullPathName();
    if (job.copiedCount > 0)
    {
        // The reveal is registered before the scan is requested, so that it is already waiting
        // when the scan finds the folder. If the request is rejected, it is taken back.
        if (commands.perform (command::TreeRevealsNewFolders {}))
            commands.perform (command::AddPendingFolderReveal { targetId, newPath });
        if (! library.requestFolderScan (target, targetId))
        {
            commands.perform (command::RemovePendingFolderReveal { targetId, newPath });
            QuilloLog::write ("Folder copy: scan request rejected for " + newPath);
        }
    }
    else
    {
        // With no file copied, the folders made for the copy are removed again.
        job.removeCreatedFolders();
    }
    showReceipt (job.receiptText());
}
} // namespace quillo::ui
