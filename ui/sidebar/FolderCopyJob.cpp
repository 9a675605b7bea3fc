/*
 * Copies a list of library files into a mirrored folder tree, in slices bounded by a time budget.
 * The owner calls runStep repeatedly until it returns true; nextIndex carries the position from
 * one call to the next, and the counters it fills are what receiptText reads. Folders made on the
 * way are recorded so that removeCreatedFolders can take them back.
 */
#include "ui/sidebar/FolderCopyJob.h"

#include "app/paths/BulkExportPaths.h"
#include "app/platform/FileSystem.h"
#include "ui/toolkit/CountText.h"

namespace quillo::ui
{
bool BulkExportJob::runStep (double budgetMs)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const int total = (int) items.size();
    // At least one file a step, so that a step always gets somewhere.
    for (bool first = true; nextIndex < total && ! cancelled && (first || juce::Time::getMillisecondCounterHiRes() - start < budgetMs); first = false)
    {
        // The index moves on before the item is handled, so an item left by a continue below is
        // not tried again.
        const auto& item = items[(size_t) nextIndex++];
        const juce::File source (juce::File::isAbsolutePath (item.filePath) ? juce::File (item.filePath) : juce::File());
        if (source == juce::File() || ! source.existsAsFile())
        {
            ++skippedCount;
            continue;
        }
        juce::String changedName;
        juce::File changed;
        if (applyChanges && writeChangedCopy)
            changed = writeChangedCopy (item, changedName);
        // An empty answer, or a changed copy that is not on disk, falls back to the source under
        // its own name.
        const bool useChanged = changed.getFullPathName().isNotEmpty() && changed.existsAsFile();
        const auto copySource = useChanged ? changed : source;
        const auto target = BulkExportPaths::mirroredTargetFile (sourceRoot, source, destinationRoot,
                                                                 useChanged ? changedName : source.getFileNameWithoutExtension());
        if (target == juce::File())
        {
            ++skippedCount;
            continue;
        }
        // Missing folders below the destination, recorded outermost first.
        juce::Array<juce::File> missing;
        // Walks up until it meets an existing folder or the destination. For destination D and
        // target D/a/b/x.mid with neither folder present, missing becomes D/a, D/a/b.
        for (auto dir = target.getParentDirectory(); dir != destinationRoot && ! dir.isDirectory() && dir.isAChildOf (destinationRoot);
             dir = dir.getParentDirectory())
            missing.insert (0, dir);
        bool foldersOk = true;
        for (const auto& dir : missing)
        {
            if (! dir.createDirectory())
            {
                foldersOk = false;
                break;
            }
            if (onFinished)
                createdFolders.add (dir);
        }
        if (! foldersOk)
        {
            ++skippedCount;
            continue;
        }
        // Never onto a file or folder that took the name meanwhile.
        if (platform::copyWithoutReplacing (copySource, target))
            ++copiedCount;
        else
            ++skippedCount;
    }
    if (onProgress)
        onProgress (nextIndex, total);
    // Read after onProgress, so a cancel set by that callback already ends the job here.
    return cancelled || nextIndex >= total;
}

void BulkExportJob::removeCreatedFolders() const
{
    // Backwards, because a folder can go only once it is empty: D/a/b before D/a.
    for (int i = createdFolders.size(); --i >= 0;)
        createdFolders.getReference (i).deleteFile();
    destinationRoot.deleteFile();
}

juce::String BulkExportJob::receiptText() const
{
    const int n = (int) items.size();
    juce::String text;
    // Tested first, so a job stopped before its first copy reads as stopped, not as "No files
    // copied".
    if (cancelled)
        text = countOfText (copiedCount, n, NEEDS_TRANS ("Copy stopped: %d of %n file copied"), NEEDS_TRANS ("Copy stopped: %d of %n files copied"));
    else if (copiedCount == 1)
        text = TRANS ("Copied folder with %d MIDI file").replace ("%d", "1");
    else if (copiedCount > 1)
        text = TRANS ("Copied folder with %d MIDI files").replace ("%d", juce::String (copiedCount));
    else
        text = TRANS ("No files copied");
    if (skippedCount > 0)
        text << " " << TRANS ("(%d skipped)").replace ("%d", juce::String (skippedCount));
    return text;
}
} // namespace quillo::ui
