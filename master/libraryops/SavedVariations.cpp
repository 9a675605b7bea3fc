/*
 * Checks the thread, the source and the session in that order, copies the file under a name the
 * generations manager picks, then sees to the scan. Each check that fails logs its reason and
 * returns false before the copy is tried.
 */
#include "master/libraryops/SavedVariations.h"

#include "app/log/QuilloLog.h"
#include "master/libraryops/WatchedFolders.h"
#include "master/transforms/GenerationsManager.h"

#include <juce_events/juce_events.h>

namespace quillo::master
{
bool saveVariationToLibrary (GenerationsManager& generations, WatchedFolders& folders, const juce::File& source,
                             const juce::String& suggestedName)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("saveVariationToLibrary skipped: not on message thread");
        return false;
    }
    if (source.getFullPathName().isEmpty() || ! source.existsAsFile())
    {
        QuilloLog::write ("saveVariationToLibrary: source not found: " + source.getFullPathName());
        return false;
    }
    // The session has to be there before a name is chosen and the copy is made; a session name
    // that is still empty means there is none to copy into.
    generations.startSessionIfNeeded();
    if (generations.getSessionName().isEmpty())
    {
        QuilloLog::write ("saveVariationToLibrary: no active session");
        return false;
    }
    const auto name = generations.chooseSavedFileName (suggestedName);
    if (! generations.copyToSession (source, name))
    {
        QuilloLog::write ("saveVariationToLibrary: copyToSession failed for " + name);
        return false;
    }

    const auto& root = generations.getRoot();
    const auto added = folders.addWatchedFolder (root);
    // A root that was watched before is not scanned as a whole: the request covers just the
    // session folder, under the id of the existing watch. Other failures leave the copy in place
    // and are only logged.
    if (added.status == AddFolderStatus::AlreadyWatched)
        folders.requestLibraryFolderScan (generations.getSessionFolder(), added.folderId);
    else if (added.status != AddFolderStatus::Added)
        QuilloLog::write ("saveVariationToLibrary: root not auto-scanned (status " + juce::String ((int) added.status) + "): "
                          + root.getFullPathName());
    return true;
}
} // namespace quillo::master
