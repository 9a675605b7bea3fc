/*
 * Removes watched folders and records excluded subfolders directly on the context's connection,
 * without a worker. Both calls pass through ready first, which refuses them while a scan is active
 * or the connection is unusable. After rows were written they refresh what LibraryOpen keeps in
 * memory, and only then signal the library change.
 */
#include "master/libraryops/FolderRemoval.h"

#include "app/log/QuilloLog.h"
#include "library/db/WatchedFolderRows.h"
#include "library/rename/PendingRenames.h"
#include "library/scan/LibraryScanner.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"

namespace quillo::master
{
namespace
{
// Message thread: waited for briefly.
constexpr int removalRepairLockTimeoutMs = 1000;
} // namespace

// Activity is stamped even when the call is then refused. A missing scanner counts as no scan
// running. The connection is tested last, and callers dereference it only after true.
bool FolderRemoval::ready (const char* member)
{
    context.stampActivity();
    if (! LibraryJob::guard (member))
        return false;
    if (open.getScanner() != nullptr && open.getScanner()->isWorkerActive())
        return false;
    return context.connectionReady();
}

bool FolderRemoval::removeWatchedFolder (std::int64_t id)
{
    if (! ready ("removeWatchedFolder") || id < 1)
        return false;
    // Looked up before the removal because the row is gone afterwards. It serves only the log and
    // the event; an unknown id leaves it empty and the removal is still tried.
    juce::String path;
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (*context.connection, false))
        if (folder.id == id)
        {
            path = folder.folderPath;
            break;
        }
    // Rows of a cut-off rename still hold their old paths: repaired first, or their
    // files would stay under temporary names with nothing left to repair them from.
    if (! PendingRenames::finishBeforeWriting (*context.connection, removalRepairLockTimeoutMs))
    {
        QuilloLog::write ("folder remove put off: an unfinished batch rename could not be repaired yet");
        return false;
    }
    if (! WatchedFolderRows::removeWatchedFolder (*context.connection, id))
        return false;

    QuilloLog::write ("folder remove: " + path);
    LibraryJob::dispatchEvent ("folder.remove", "Removed watched folder", { { "path", path }, { "id", juce::String (id) } });
    // Comes before the signal, so listeners do not see drum folder paths of the removed folder.
    open.refreshFlexibleCollectionDrumFolderPaths();
    context.signalLibraryChange (true);
    return true;
}

int FolderRemoval::excludeSubfolders (const std::vector<juce::String>& paths)
{
    // Unlike a removal, this needs a scanner, because the purge is requested from it below.
    if (! ready ("excludeSubfolders") || open.getScanner() == nullptr)
        return 0;
    auto& db = *context.connection;
    const auto folders = WatchedFolderRows::getWatchedFolders (db, false);
    int count = 0;
    for (const auto& path : paths)
    {
        if (path.isEmpty())
            continue;
        // getChildFile returns an absolute path as it stands and resolves a relative one against
        // the working directory, so both sides are compared as full paths.
        const auto full = juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
        for (const auto& folder : folders)
        {
            auto root = juce::File::getCurrentWorkingDirectory().getChildFile (folder.folderPath).getFullPathName();
            // The slash keeps "/Music" from matching "/Music2/a". It also means that a watched
            // folder cannot be excluded itself, as "/Music" does not start with "/Music/".
            if (! root.endsWith ("/"))
                root += "/";
            if (! full.startsWith (root))
                continue;
            if (folder.id >= 1 && db.isOpen() && full.isNotEmpty() && WatchedFolderRows::addExcludedSubfolder (db, folder.id, full))
            {
                // Remembered only after the row was written, so the cache holds no exclusion the
                // database lacks.
                open.rememberExcludedSubfolder (folder.id, full);
                ++count;
            }
            // The first watched folder containing the path decides, even when its write failed, so
            // each path is counted at most once.
            break;
        }
    }
    // The purge, event and signal happen once for the whole call, and not at all when no row was
    // written.
    if (count > 0)
    {
        open.getScanner()->requestPurgeExcluded();
        QuilloLog::write ("folder exclude: " + juce::String (count) + " subfolders");
        LibraryJob::dispatchEvent ("folder.exclude", "Excluded subfolders", { { "folder_count", juce::String (count) } });
        context.signalLibraryChange (true);
    }
    return count;
}
} // namespace quillo::master
