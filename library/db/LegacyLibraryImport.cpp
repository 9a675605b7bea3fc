/*
 * Hands the import to a LegacyDatabaseImport made for that one run, and the sidecar deletion to
 * LegacyImportFiles.
 */
#include "library/db/LegacyLibraryImport.h"
#include "library/db/LibraryConnection.h"

#include "library/db/LegacyDatabaseImport.h"
#include "library/db/LegacyImportFiles.h"

LibraryBrowse::DbImportResult LegacyLibraryImport::importLegacyDatabaseSafe (const juce::File& source, const juce::File& target,
                                                                        const std::function<void (DbImportProgress)>& progress,
                                                                        std::atomic<bool>& cancel)
{
    // The import object is a temporary that lives until run() has returned, so its members do not
    // outlast the call.
    return LegacyDatabaseImport (source, target, progress, cancel).run();
}

bool LegacyLibraryImport::deleteSidecars (const juce::File& file)
{
    return LegacyImportFiles::deleteSidecars (file);
}
