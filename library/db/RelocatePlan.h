#pragma once

#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class LibraryConnection;

// One file row a relocation rewrites.
struct RelocateRowUpdate
{
    std::int64_t fileId = 0;
    std::int64_t folderId = 0;
    juce::String oldRoot;
    juce::String newRoot;
    juce::String oldFilePath;
    juce::String newFilePath;
    bool usedFallback = false;
};

// One drum or excluded subfolder row a relocation rewrites.
struct RelocateDrumPathUpdate
{
    std::int64_t rowId = 0;
    juce::String oldPath;
    juce::String newPath;
};

// The reads behind a relocation: the check of a request and the rows it would rewrite.
// Read-only; on the thread of the connection it is given.
namespace RelocatePlan
{
// The first problem of the request, in the order of the check; the planned file rows go
// to `files` when given.
LibraryBrowse::RelocateCheckResult check (const LibraryConnection& database, const std::vector<LibraryBrowse::RelocateItem>& items,
                                           std::vector<RelocateRowUpdate>* files);

// The rows of a (id, subfolder_path) query for the folder whose path lies under the
// item's old path. False when the query does not prepare.
bool subfolderRows (const LibraryConnection& database, const char* sql, const LibraryBrowse::RelocateItem& item,
                    std::vector<RelocateDrumPathUpdate>& rows);
} // namespace RelocatePlan
