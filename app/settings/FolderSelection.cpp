/*
 * Edits the selection's two ordered lists by linear search; the bar on 0 and repeats sits in
 * addRoot(), so code that pushes to folderIds directly must keep it itself.
 */
#include "app/settings/FolderSelection.h"

#include <algorithm>

void FolderSelection::addRoot (juce::int64 folderId)
{
    if (folderId == 0 || std::find (folderIds.begin(), folderIds.end(), folderId) != folderIds.end())
        return;
    folderIds.push_back (folderId);
}

void FolderSelection::setSingleRoot (juce::int64 folderId)
{
    folderIds.clear();
    folderPathPrefixes.clear();
    addRoot (folderId);
}

bool FolderSelection::hasSubfolder (const juce::String& path) const
{
    return std::find (folderPathPrefixes.begin(), folderPathPrefixes.end(), path) != folderPathPrefixes.end();
}
