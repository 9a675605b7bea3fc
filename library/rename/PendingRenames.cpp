/*
 * Finds the journal folder that belongs to an open library and has its unfinished renames repaired
 * before a write.
 */
#include "library/rename/PendingRenames.h"

#include "app/paths/PathProvider.h"
#include "library/db/LibraryConnection.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/rename/BatchRenameRunner.h"
#include "library/rename/RenameJournal.h"

namespace PendingRenames
{
juce::File journalFolderFor (const juce::File& databaseFile)
{
    // For /d/library/x.db this gives /d; the key comparison then confirms that the library of /d
    // is that very file.
    const auto dataFolder = databaseFile.getParentDirectory().getParentDirectory();
    const auto key = ScopedLibraryDbLock::canonicalKeyFor (databaseFile);
    if (key.isEmpty() || ScopedLibraryDbLock::canonicalKeyFor (PathProvider { dataFolder }.getDatabaseFile()) != key)
        return {};
    return dataFolder.getChildFile ("rename_journal");
}

bool finishBeforeWriting (LibraryConnection& db, int lockTimeoutMs)
{
    const auto folder = journalFolderFor (db.getDatabaseFile());
    // With no unfinished journal the answer is true without asking for the lock.
    if (folder == juce::File() || ! RenameJournal::anyUnfinished (folder))
        return true;
    return BatchRenameRunner::repairFromJournal (db, folder, lockTimeoutMs);
}
} // namespace PendingRenames
