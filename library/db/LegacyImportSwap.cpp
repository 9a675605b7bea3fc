/*
 * Replaces the library by renames that can be undone in reverse order: swapIn frees the target's
 * name through backUpTarget, moves the copy in, and finishAfterSwap checks the result. The backup
 * field carries the state between them: empty means nothing has to be restored, set means the old
 * library lies under that name. Each failure path first tries to restore, then drops the copy and
 * reports which of the two worked out.
 */
#include "library/db/LegacyDatabaseImport.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryConnectionRegistry.h"
#include "library/records/DbImportResult.h"

#include <sqlite3.h>

// The swap of a legacy import: the current library moves aside as the backup, the
// checked copy takes its place, and the backup goes only once the new file passed its
// check and nothing holds the old one open any more.

using namespace LegacyImportFiles;

bool LegacyDatabaseImport::moveIfPresent (const juce::File& from, const juce::File& to)
{
    // A missing sidecar counts as moved, as a cleanly closed library often has none.
    return ! from.exists() || files.move (from, to);
}

bool LegacyDatabaseImport::moveBackupBack()
{
    // Sidecars first, so a connection that opens the restored file finds its log.
    const bool shm = moveIfPresent (sidecarFor (backup, "-shm"), sidecarFor (target, "-shm"));
    const bool wal = moveIfPresent (sidecarFor (backup, "-wal"), sidecarFor (target, "-wal"));
    // Each move is tried whatever became of the others, to bring back as much as possible.
    const bool main = files.move (backup, target);
    const bool restored = shm && wal && main;
    // The field is cleared only after a full restore; otherwise it stays set so that
    // failAfterRollback can name the backup.
    if (restored)
        backup = juce::File();
    return restored;
}

std::optional<LegacyDatabaseImport::Result> LegacyDatabaseImport::backUpTarget()
{
    const auto candidate = uniqueBackupFileFor (target, juce::Time::currentTimeMillis());
    // When this first move fails the library still has its own name, so there is nothing to roll
    // back.
    if (! files.move (target, candidate))
    {
        dropCopy();
        return fail (NEEDS_TRANS ("could not create confirmed target backup"));
    }
    // Set before the file is confirmed, so the failure message below can name it.
    backup = candidate;
    if (! backup.existsAsFile())
    {
        dropCopy();
        return fail (NEEDS_TRANS ("could not create confirmed target backup; backup kept at {backup}"), "{backup}", backup.getFullPathName());
    }

    // The log must follow its database, or the imported file would find a foreign log beside it.
    // If the first move fails the second is skipped, and the restore copes because it passes over
    // sidecars that are not there.
    const bool sidecarsMoved = moveIfPresent (sidecarFor (target, "-wal"), sidecarFor (backup, "-wal"))
                               && moveIfPresent (sidecarFor (target, "-shm"), sidecarFor (backup, "-shm"));
    if (! sidecarsMoved)
    {
        const bool restored = moveBackupBack();
        dropCopy();
        return failAfterRollback (restored, NEEDS_TRANS ("could not back up target sidecars; restore succeeded"),
                                  NEEDS_TRANS ("could not back up target sidecars; restore failed"),
                                  NEEDS_TRANS ("could not back up target sidecars; restore failed; backup kept at {backup}"));
    }
    QuilloLog::write ("DB safe import: confirmed target backup at " + backup.getFullPathName());
    return {};
}

LegacyDatabaseImport::Result LegacyDatabaseImport::swapIn()
{
    // Connections of this process would otherwise go on writing into the moved-aside file.
    if (const int closed = LibraryConnectionRegistry::closeAll (target); closed > 0)
        QuilloLog::write ("DB safe import: closed " + juce::String (closed) + " library connection(s) of this process");

    // Remembered for the final message, as the target's name is about to be freed.
    targetExisted = target.existsAsFile();
    if (targetExisted)
    {
        if (auto stopped = backUpTarget())
            return *stopped;
    }
    else if (! deleteSidecars (target))
    {
        // A log without its file would be replayed into the imported library.
        dropCopy();
        return fail (NEEDS_TRANS ("could not remove stale target sidecars"));
    }

    // The move never replaces a file, so it relies on the target's name having been freed above.
    if (! files.move (copy, target))
    {
        // With no earlier library there is nothing to bring back, and that counts as restored.
        const bool restored = backup == juce::File() || moveBackupBack();
        dropCopy();
        return failAfterRollback (restored, NEEDS_TRANS ("could not swap copied database; rollback succeeded"),
                                  NEEDS_TRANS ("could not swap copied database; rollback failed"),
                                  NEEDS_TRANS ("could not swap copied database; rollback failed; backup kept at {backup}"));
    }
    QuilloLog::write ("DB safe import: swap completed");
    return finishAfterSwap();
}

LegacyDatabaseImport::Result LegacyDatabaseImport::finishAfterSwap()
{
    auto* connection = openExisting (target);
    // The file is checked again under its final name; a connection that could not be opened counts
    // as a failed check.
    const bool passed = connection != nullptr && integrityCheck (connection);
    // Closed before the file may have to be renamed again.
    if (connection != nullptr)
        sqlite3_close_v2 (connection);

    if (! passed)
    {
        // The imported file goes back under the copy's name and is dropped; the old library returns.
        const bool movedAway = files.move (target, copy);
        // Opening the imported file may have left sidecars here. They would block the return of
        // the old ones, since a move never replaces, or be taken for the old library's log.
        deleteSidecars (target);
        // If the imported file could not be moved away, the target's name is still taken; the
        // backup then stays where it is and is named in the message.
        const bool restored = movedAway && (backup == juce::File() || moveBackupBack());
        dropCopy();
        return failAfterRollback (restored, NEEDS_TRANS ("imported database failed its check after the swap; rollback succeeded"),
                                  NEEDS_TRANS ("imported database failed its check after the swap; rollback failed"),
                                  NEEDS_TRANS ("imported database failed its check after the swap; rollback failed; backup kept at {backup}"));
    }

    juce::String message = targetExisted ? "imported with backup" : "imported";
    if (backup != juce::File())
    {
        // Another process may still have the old library open under its new name; deleting it
        // would lose what that process writes, so the backup stays.
        if (files.heldOpen (sidecarFor (backup, "-shm")))
        {
            QuilloLog::write ("DB safe import: earlier library still open elsewhere, backup kept at " + backup.getFullPathName());
            message = "imported with backup kept at " + backup.getFullPathName();
        }
        else if (! deleteWithSidecars (backup))
        {
            // A backup that cannot be deleted changes only the message: the import itself has
            // succeeded.
            QuilloLog::write ("DB safe import: backup could not be deleted, kept at " + backup.getFullPathName());
            message = "imported with backup kept at " + backup.getFullPathName();
        }
    }
    // The copy's main file now bears the target's name, so only sidecars could be left under the
    // old one.
    deleteSidecars (copy);
    QuilloLog::write ("DB safe import: done (" + juce::String (bytesCopied) + " bytes) from " + source.getFullPathName());
    // Code 0 is success; no translated text goes with it.
    return { 0, message, {} };
}
