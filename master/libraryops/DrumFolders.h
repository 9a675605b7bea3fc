#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class QuilloDatabase;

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

private:
    // The write runs on the worker's connection; true when it counts as a change.
    using Write = std::function<bool (QuilloDatabase&)>;
    void start (const char* member, const juce::String& words, std::int64_t id, Write write);

    LibraryJobContext& context;
    LibraryOpen& open;
};
} // namespace quillo::master
