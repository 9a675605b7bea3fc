#include "app/settings/FolderSelection.h"

#include <algorithm>

void FolderSelection::addRoot (juce::int64 folderId)
{
    if (folderId == 0 || std::find (rootFolderIds.begin(), rootFolderIds.end(), folderId) != rootFolderIds.end())
        return;
    rootFolderIds.push_back (folderId);
}
