/*
 * Writes a file's key or a batch of type texts to midi_files, then sets version to 0 in the
 * fingerprint and galaxy rows of the files whose row was updated. setFileKey opens no transaction
 * of its own, while setFileTypes puts its edits and marks in one. Both report a failed write
 * through failedWith; a failed mark is only logged.
 */
#include "library/db/ClassificationWrites.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

namespace
{
void markGalaxyStale (LibraryConnection& db, std::int64_t fileId, const char* logPrefix)
{
    for (const auto* sql : { "UPDATE midi_fingerprints SET version = 0 WHERE file_id = ?1",
                             "UPDATE galaxy_vectors SET version = 0 WHERE file_id = ?1" })
    {
        LibraryStatement mark (db.connection(), sql);
        if (mark)
            mark.bind (1, fileId);
        if (! mark || ! mark.stepDone())
            QuilloLog::write (juce::String (logPrefix) + db.lastError());
    }
}

// The connection's text is taken before the rollback, which would reset it.
ClassificationWrites::Outcome failedWith (LibraryConnection& db, bool rollBack)
{
    ClassificationWrites::Outcome outcome;
    outcome.failed = true;
    outcome.error = db.lastError();
    // Callers pass false where they have no transaction open: the single key write, or a BEGIN
    // that failed.
    if (rollBack)
        db.execute ("ROLLBACK");
    return outcome;
}
} // namespace

namespace ClassificationWrites
{
Outcome setFileKey (LibraryConnection& db, std::int64_t fileId, const juce::String& key, bool manual, bool unsure)
{
    LibraryStatement update (db.connection(), "UPDATE midi_files SET key = ?1, key_source = ?2, key_unsure = ?3 WHERE id = ?4");
    if (! update)
        return failedWith (db, false);
    update.bind (1, key);
    update.bind (2, juce::String (manual ? "manual" : "auto"));
    update.bind (3, unsure ? 1 : 0);
    update.bind (4, fileId);
    if (! update.stepDone())
        return failedWith (db, false);
    Outcome outcome;
    // Read before markGalaxyStale runs updates of its own, which replace the count. SQLite counts
    // a row rewritten with the same values too, so this is 0 for an id without a row.
    outcome.changed = sqlite3_changes (db.connection()) > 0;
    if (outcome.changed)
        markGalaxyStale (db, fileId, "DB key change: galaxy stale-mark failed: ");
    return outcome;
}

TypesOutcome setFileTypes (LibraryConnection& db, const std::vector<TypeEdit>& edits)
{
    TypesOutcome outcome;
    // IMMEDIATE takes the write lock at once, so a busy library is reported here, before any edit
    // has run.
    if (! db.execute ("BEGIN IMMEDIATE TRANSACTION"))
        return { failedWith (db, false), {} };
    std::vector<std::int64_t> changedIds;
    {
        LibraryStatement update (db.connection(), "UPDATE midi_files SET midi_classification = ?1,"
                                                           " classification_source = CASE WHEN ?1 = '' THEN 'auto' ELSE 'manual' END"
                                                           " WHERE id = ?2");
        if (! update)
            return { failedWith (db, true), {} };
        for (const auto& edit : edits)
        {
            update.resetAndClear();
            update.bind (1, edit.second);
            update.bind (2, edit.first);
            if (! update.stepDone())
                continue;
            outcome.stored.push_back (edit);
            if (sqlite3_changes (db.connection()) > 0)
                changedIds.push_back (edit.first);
        }
    }
    for (const auto id : changedIds)
        markGalaxyStale (db, id, "DB type change: galaxy stale-mark failed: ");
    // A COMMIT that fails can leave the transaction open, hence the rollback; the returned stored
    // list is then empty although the edits ran.
    if (! db.execute ("COMMIT"))
        return { failedWith (db, true), {} };
    outcome.write.changed = ! changedIds.empty();
    return outcome;
}
} // namespace ClassificationWrites
