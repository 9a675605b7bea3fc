#pragma once

#include "library/records/RecordDeclarations.h"
#include "library/records/RelocateItem.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class LibraryConnection;

// Moving watched folders to a new root.
namespace FolderRelocationRows
{
using RelocateCheckResult = LibraryBrowse::RelocateCheckResult;
using RelocateItem = LibraryBrowse::RelocateItem;
using RelocateProbeResult = LibraryBrowse::RelocateProbeResult;

// How many of up to sampleCount of the folder's files (spread over its rows) exist
// under the candidate root. Read-only.
RelocateProbeResult probeRelocate (const LibraryConnection& database, std::int64_t folderId, const juce::String& newRoot, int sampleCount);
// The first problem of the request, or ok. Read-only.
RelocateCheckResult checkRelocate (const LibraryConnection& database, const std::vector<RelocateItem>& items);
// Checks again, then rewrites folder, file and subfolder paths in one transaction
// (ratings, timestamps and the full-text index untouched); movedFiles gets the
// number of file rows rewritten after the commit.
bool relocateFolders (LibraryConnection& database, const std::vector<RelocateItem>& items, int* movedFiles = nullptr);
} // namespace FolderRelocationRows
