#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/records/WatchedFolder.h"

// Watched folders, their drum and excluded subfolder lists, and the folder-wide reads.
namespace WatchedFolderRows
{
using WatchedFolder = QuilloDatabase::WatchedFolder;

std::vector<WatchedFolder> getWatchedFolders (const QuilloDatabase& database, bool enabledOnly);
// The path is stored normalised (FolderPath); an existing folder at it, however
// either is written, keeps its row. 0 for a relative path.
std::int64_t upsertWatchedFolder (QuilloDatabase& database, const juce::String& path, const juce::String& displayName, bool isDrum);
// The id of the watched folder at the path, compared normalised on both sides
// (rows of older releases may end in a separator); 0 when there is none, -1 when the
// folders cannot be read.
std::int64_t findWatchedFolder (const QuilloDatabase& database, const juce::String& path);
bool removeWatchedFolder (QuilloDatabase& database, std::int64_t folderId);
bool reorderWatchedFolders (QuilloDatabase& database, const std::vector<std::int64_t>& folderIds);
bool setWatchedFolderOnline (QuilloDatabase& database, std::int64_t folderId, bool online);
bool updateWatchedFolderAfterScan (QuilloDatabase& database, std::int64_t folderId, int fileCount);
bool refreshWatchedFolderFileCount (QuilloDatabase& database, std::int64_t folderId);
bool setWatchedFolderIsDrum (QuilloDatabase& database, std::int64_t folderId, bool isDrum);
bool addDrumSubfolderPath (QuilloDatabase& database, std::int64_t folderId, const juce::String& path);
bool removeDrumSubfolderPath (QuilloDatabase& database, std::int64_t folderId, const juce::String& path);
juce::StringArray getDrumSubfolderPathsForFolder (const QuilloDatabase& database, std::int64_t folderId);
juce::StringArray getAllDrumSubfolderPaths (const QuilloDatabase& database);
bool addExcludedSubfolder (QuilloDatabase& database, std::int64_t folderId, const juce::String& path);
bool removeExcludedSubfolder (QuilloDatabase& database, std::int64_t folderId, const juce::String& path);
juce::StringArray getExcludedSubfoldersForFolder (const QuilloDatabase& database, std::int64_t folderId);
std::vector<std::pair<std::int64_t, juce::String>> getAllExcludedSubfolders (const QuilloDatabase& database);
// Removes one block (at most 2000 paths read) of the folder's rows under the excluded
// subfolder: files removed, 0 when the block held none, -1 on failure.
int purgeExcludedBlock (QuilloDatabase& database, std::int64_t folderId, const juce::String& subfolder, juce::String& cursor);
juce::StringArray getDrumFolderPaths (const QuilloDatabase& database);
void streamParentFolderNames (const QuilloDatabase& database, const std::function<void (const juce::String&)>& callback);

std::vector<std::pair<juce::String, int>> getGenreFolderBreakdown (const QuilloDatabase& database, const juce::String& genre, int maxCount);
} // namespace WatchedFolderRows
