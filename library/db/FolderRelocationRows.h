#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/records/RelocateItem.h"

// Moving watched folders to a new root.
namespace FolderRelocationRows
{
using RelocateCheckResult = QuilloDatabase::RelocateCheckResult;
using RelocateItem = QuilloDatabase::RelocateItem;
using RelocateProbeResult = QuilloDatabase::RelocateProbeResult;

// How many of up to sampleCount of the folder's files (spread over its rows) exist
// under the candidate root. Read-only.
RelocateProbeResult probeRelocate (const QuilloDatabase& database, std::int64_t folderId, const juce::String& newRoot, int sampleCount);
// The first problem of the request, or ok. Read-only.
RelocateCheckResult checkRelocate (const QuilloDatabase& database, const std::vector<RelocateItem>& items);
// Checks again, then rewrites folder, file and subfolder paths in one transaction
// (ratings, timestamps and the full-text index untouched); movedFiles gets the
// number of file rows rewritten after the commit.
bool relocateFolders (QuilloDatabase& database, const std::vector<RelocateItem>& items, int* movedFiles = nullptr);
} // namespace FolderRelocationRows
