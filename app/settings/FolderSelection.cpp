#include "app/settings/FolderSelection.h"

#include <algorithm>

void FolderSelection::addRoot (juce::int64 folderId)
{
    if (folderId == 0 || std::find (rootFolderIds.begin(), rootFolderIds.end(), folderId) != rootFolderIds.end())
        return;
    rootFolderIds.push_back (folderId);
}

void FolderSelection::setSingleRoot (juce::int64 folderId)
{
    rootFolderIds.clear();
    subfolderPathPrefixes.clear();
    addRoot (folderId);
}

bool FolderSelection::hasSubfolder (const juce::String& path) const
{
    return std::find (subfolderPathPrefixes.begin(), subfolderPathPrefixes.end(), path) != subfolderPathPrefixes.end();
}
