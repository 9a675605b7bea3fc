#pragma once

#include "library/records/RecordDeclarations.h"
#include "library/records/WatchedFolder.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class LibraryConnection;

// Watched folders, their drum and excluded subfolder lists, and the folder-wide reads.
namespace WatchedFolderRows
{
using WatchedFolder = LibraryBrowse::WatchedFolder;

std::vector<WatchedFolder> getWatchedFolders (const LibraryConnection& database, bool enabledOnly);
// The path is stored normalised (FolderPath); an existing folder at it, however
// either is written, keeps its row. 0 for a relative path.
std::int64_t upsertWatchedFolder (LibraryConnection& database, const juce::String& path, const juce::String& displayName, bool isDrum);
// The id of the watched folder at the path, compared normalised on both sides
// (rows of older releases may end in a separator); 0 when there is none, -1 when the
// folders cannot be read.
std::int64_t findWatchedFolder (const LibraryConnection& database, const juce::String& path);
bool removeWatchedFolder (LibraryConnection& database, std::int64_t folderId);
bool reorderWatchedFolders (LibraryConnection& database, const std::vector<std::int64_t>& folderIds);
bool setWatchedFolderOnline (LibraryConnection& database, std::int64_t folderId, bool online);
bool updateWatchedFolderAfterScan (LibraryConnection& database, std::int64_t folderId, int fileCount);
bool refreshWatchedFolderFileCount (LibraryConnection& database, std::int64_t folderId);
bool setWatchedFolderIsDrum (LibraryConnection& database, std::int64_t folderId, bool isDrum);
bool addDrumSubfolderPath (LibraryConnection& database, std::int64_t folderId, const juce::String& path);
bool removeDrumSubfolderPath (LibraryConnection& database, std::int64_t folderId, const juce::String& path);
juce::StringArray getDrumSubfolderPathsForFolder (const LibraryConnection& database, std::int64_t folderId);
juce::StringArray getAllDrumSubfolderPaths (const LibraryConnection& database);
bool addExcludedSubfolder (LibraryConnection& database, std::int64_t folderId, const juce::String& path);
bool removeExcludedSubfolder (LibraryConnection& database, std::int64_t folderId, const juce::String& path);
juce::StringArray getExcludedSubfoldersForFolder (const LibraryConnection& database, std::int64_t folderId);
std::vector<std::pair<std::int64_t, juce::String>> getAllExcludedSubfolders (const LibraryConnection& database);
// Removes one block (at most 2000 paths read) of the folder's rows under the excluded
// subfolder: files removed, 0 when the block held none, -1 on failure.
int purgeExcludedBlock (LibraryConnection& database, std::int64_t folderId, const juce::String& subfolder, juce::String& cursor);
juce::StringArray getDrumFolderPaths (const LibraryConnection& database);
void streamParentFolderNames (const LibraryConnection& database, const std::function<void (const juce::String&)>& callback);

std::vector<std::pair<juce::String, int>> getGenreFolderBreakdown (const LibraryConnection& database, const juce::String& genre, int maxCount);
} // namespace WatchedFolderRows
