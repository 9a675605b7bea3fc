#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quillo::master
{
class LibraryJobContext;
class LibraryOpen;

// Marking drum folders: library write jobs whose workers re-extract the galaxy vectors
// the change affects. The jobs run one at a time in call order, so two quick changes
// end with vectors for the final rows. Message thread; workers on the ordered lane.
class DrumFolders
{
public:
    DrumFolders (LibraryJobContext& context, LibraryOpen& open) : context (context), open (open) {}

    void setWatchedFolderIsDrum (std::int64_t watchedFolderId, bool isDrum);
    void addDrumSubfolderPath (std::int64_t watchedFolderId, const juce::String& subfolderPath);
    void removeDrumSubfolderPath (std::int64_t watchedFolderId, const juce::String& subfolderPath);
    // The library files under the folder (not its namesake siblings); message thread.
    std::vector<std::int64_t> getFileIdsUnderPath (const juce::String& folderPath) const;

private:
    enum class Success
    {
        completed,
        changedRows
    };
    void start (const char* member, const juce::String& words, const char* sql, std::int64_t id, juce::var value,
                Success success);

    LibraryJobContext& context;
    LibraryOpen& open;
};
} // namespace quillo::master
