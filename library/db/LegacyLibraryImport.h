#pragma once

#include "library/records/DbImportResult.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// Import of the earlier generation's library file.
namespace LegacyLibraryImport
{
using DbImportProgress = LibraryBrowse::DbImportProgress;
using DbImportResult = LibraryBrowse::DbImportResult;

// Replaces the target library with a checked and upgraded copy of the source,
// keeping the target until the new file passed its check (and while anything still
// holds it open). Connections registered with LibraryConnectionRegistry are closed
// before the swap; others notice it through stillSameFile. Blocks the calling worker
// thread; uses no connection of the caller; never throws.
DbImportResult importLegacyDatabaseSafe (const juce::File& source, const juce::File& target,
                                                const std::function<void (DbImportProgress)>& progress,
                                                std::atomic<bool>& cancel);
// Deletes the file's "-wal" and "-shm"; a missing one counts as deleted.
bool deleteSidecars (const juce::File& file);
} // namespace LegacyLibraryImport
