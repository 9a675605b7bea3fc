#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quillo::master
{
class LibraryJobContext;
class LibraryOpen;

enum class AddFolderStatus
{
    Added = 0,
    AlreadyWatched = 1,
    InsideWatchedFolder = 2,
    ContainsWatchedFolder = 3,
    NotAdded = 4,
    DatabaseNotReady = 5
};

struct AddFolderResult
{
    AddFolderStatus status = AddFolderStatus::NotAdded;
    std::int64_t folderId = 0;
    juce::String message;
};

// True when a equals b or lies under it (exact, case-sensitive characters).
bool sameOrChildPath (const juce::String& a, const juce::String& b);

// The watched-folder set and the scans it asks for, on the processor's connection.
// Message thread; no worker threads, and no change signal (the scans raise it).
class WatchedFolders
{
public:
    WatchedFolders (LibraryJobContext& context, LibraryOpen& open) : context (context), open (open) {}

    AddFolderResult addWatchedFolder (const juce::File& folder);
    bool includeSubfolders (std::int64_t watchedFolderId, const juce::StringArray& subfolderPaths);
    void reorderWatchedFolders (const std::vector<std::int64_t>& folderIds);
    bool setWatchedFolderOnline (std::int64_t folderId, bool online);
    void requestLibraryRescan (bool full);
    bool requestLibraryFolderScan (const juce::File& folder, std::int64_t watchedFolderId);
    void clearRecentCollection();
    // Repositions what the galaxy misses (all of it past the scanner's threshold).
    void requestGalaxyRebuild();
    // Vacuums and optimises the library; only the maintenance token's holder may.
    void shrinkDatabase();

    // A folder's path as compared: the absolute form without any trailing "/".
    static juce::String comparisonPath (const juce::File& folder);

private:
    void preemptBackgroundScan (const juce::String& path);

    LibraryJobContext& context;
    LibraryOpen& open;
};
} // namespace quillo::master
