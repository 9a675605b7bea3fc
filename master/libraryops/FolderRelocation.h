#pragma once

#include "library/records/RelocateItem.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillo::master
{
class LibraryJobContext;
class LibraryOpen;

struct RelocateProbeOutcome
{
    bool ok = false;
    int sampled = 0;
    int found = 0;
    int total = 0;
};

struct RelocateFoldersResult
{
    bool ok = false;
    juce::String reason;
    juce::String detail;
    int movedFiles = 0;
};

// Pointing watched folders at where they moved: a probe of a candidate root and the
// move itself (database, then the data folder's state files), under the maintenance
// token. Message thread; each on a library worker of its own.
class FolderRelocation
{
public:
    FolderRelocation (LibraryJobContext& context, LibraryOpen& open) : context (context), open (open) {}

    void probeRelocateAsync (std::int64_t watchedFolderId, juce::String newRoot, int sampleLimit,
                             std::function<void (RelocateProbeOutcome)> callback);
    void relocateFoldersAsync (std::vector<LibraryBrowse::RelocateItem> moves, std::function<void (RelocateFoldersResult)> callback);

private:
    LibraryJobContext& context;
    LibraryOpen& open;
};
} // namespace quillo::master
