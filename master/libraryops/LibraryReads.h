#pragma once

#include "library/records/BrowseRow.h"
#include "library/records/FileRecord.h"
#include "library/records/FolderFileItem.h"
#include "library/records/WatchedFolder.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

class QuilloDatabase;

namespace quillo::master
{
class LibraryJobContext;

// The window's quick reads on the processor's own connection. Each answers at once;
// off the message thread or before the library is open it logs why (the rating read
// excepted) and gives the empty or default result. Message thread.
class LibraryReads
{
public:
    explicit LibraryReads (const LibraryJobContext& context) : context (context) {}

    LibraryBrowse::FileRecord getLibraryFileById (std::int64_t id) const;
    std::vector<LibraryBrowse::WatchedFolder> getWatchedFolders() const;
    std::vector<LibraryBrowse::BrowseRow> getBrowseRowsByIds (const std::vector<std::int64_t>& ids) const;
    std::vector<LibraryBrowse::FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath) const;
    juce::StringArray getDrumSubfolderPathsForFolder (std::int64_t watchedFolderId) const;
    bool hasFilesUnderPath (const juce::String& folderPath) const;
    // The genre editor's counts, its folder preview and its pins.
    std::vector<std::pair<juce::String, int>> getGenreCounts() const;
    int countFilesUnderPath (const juce::String& folderPath) const;
    std::vector<std::pair<juce::String, int>> getGenreFolderBreakdown (const juce::String& genre, int maxCount) const;
    int getLibraryFileRating (std::int64_t id) const;

private:
    // The processor's open connection, or null after the member's log line.
    const QuilloDatabase* ready (const char* member) const;

    const LibraryJobContext& context;
};
} // namespace quillo::master
