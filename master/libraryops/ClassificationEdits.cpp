#include "master/libraryops/ClassificationEdits.h"

#include "app/log/QuilloLog.h"
#include "core/analysis/KeyEvidence.h"
#include "core/genres/GenreUtils.h"
#include "core/midi/MidiFileLoader.h"
#include "library/db/QuilloDatabase.h"

#include <sqlite3.h>

namespace quillo::master
{
namespace
{
const char* const openFailedMessage = "Could not open the Quillo database.";

// The file's fingerprint and galaxy rows are computed again by the scanner's backfill.
void markGalaxyStale (QuilloDatabase& db, std::int64_t fileId, const char* logPrefix)
{
    for (const auto* sql : { "UPDATE midi_fingerprints SET version = 0 WHERE file_id = ?1",
                             "UPDATE galaxy_vectors SET version = 0 WHERE file_id = ?1" })
    {
        QuilloDatabase::Statement mark (db.connection(), sql);
        if (mark)
            mark.bind (1, fileId);
        if (! mark || ! mark.stepDone())
            QuilloLog::write (juce::String (logPrefix) + db.lastError());
    }
}

bool rowChanged (QuilloDatabase& db, QuilloDatabase::Statement& statement)
{
    return statement.stepDone() && sqlite3_changes (db.connection()) > 0;
}

// A failed begin, prepare or commit: nothing stays written, and the caller hears why.
LibraryJob::EditOutcome failedWith (QuilloDatabase& db, bool rollBack)
{
    LibraryJob::EditOutcome outcome;
    outcome.message = db.lastError();
    if (rollBack)
        db.execute ("ROLLBACK");
    return outcome;
}

// A statement that failed part way: the rows already changed still count.
LibraryJob::EditOutcome failedAfter (QuilloDatabase& db, const LibraryJob::EditOutcome& sofar)
{
    auto outcome = failedWith (db, false);
    outcome.changed = sofar.changed;
    if (outcome.message.isEmpty())
        outcome.message = "Could not write to the Quillo database.";
    return outcome;
}

struct DetectedKey
{
    juce::String key;
    bool unsure = false;
};

// Empty when the file is gone, unreadable, without tracks, or says nothing of its key.
DetectedKey detectKey (const QuilloDatabase& db, std::int64_t fileId)
{
    const auto path = db.getMidiFileById (fileId).filePath;
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    if (! file.existsAsFile())
        return {};
    juce::MidiFile midi;
    if (! MidiFileLoader::load (file, midi, true).ok || midi.getNumTracks() == 0)
        return {};
    const auto decision = KeyEvidence::decide (KeyEvidence::fromAnalysis (MidiMetadata::analyzeKey (midi)), file.getFileName());
    return { decision.key, decision.unsure };
}

struct TypeOutcome
{
    LibraryJob::EditOutcome edit;
    std::vector<TypeEdit> stored;
};

TypeOutcome writeTypes (QuilloDatabase& db, const std::vector<TypeEdit>& edits)
{
    TypeOutcome outcome;
    if (! db.execute ("BEGIN IMMEDIATE TRANSACTION"))
        return { failedWith (db, false), {} };
    std::vector<std::int64_t> changedIds;
    {
        QuilloDatabase::Statement update (db.connection(), "UPDATE midi_files SET midi_classification = ?1,"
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
            // Stored also when no row changed, as for an id not in the library.
            outcome.stored.push_back (edit);
            if (sqlite3_changes (db.connection()) > 0)
                changedIds.push_back (edit.first);
        }
    }
    for (const auto id : changedIds)
        markGalaxyStale (db, id, "DB type change: galaxy stale-mark failed: ");
    if (! db.execute ("COMMIT"))
        return { failedWith (db, true), {} };
    outcome.edit.changed = ! changedIds.empty();
    return outcome;
}

LibraryJob::EditOutcome toggleGenre (QuilloDatabase& db, std::int64_t fileId, const juce::String& genre)
{
    LibraryJob::EditOutcome outcome;
    if (fileId <= 0)
        return outcome;
    juce::String current;
    {
        QuilloDatabase::Statement read (db.connection(), "SELECT genre FROM midi_files WHERE id = ?1");
        if (! read)
            return failedWith (db, false);
        read.bind (1, fileId);
        if (! read.stepRow())
            return outcome;
        current = read.columnText (0);
    }
    const auto list = GenreUtils::hasGenre (current, genre) ? GenreUtils::removeGenre (current, genre) : GenreUtils::addGenre (current, genre);
    // Taking off the last genre hands the file back to automatic matching.
    QuilloDatabase::Statement update (db.connection(), "UPDATE midi_files SET genre = ?1,"
                                                       " genre_source = CASE WHEN ?2 = '' THEN 'auto' ELSE 'manual' END WHERE id = ?3");
    if (! update)
        return failedWith (db, false);
    update.bind (1, list);
    update.bind (2, list);
    update.bind (3, fileId);
    outcome.changed = rowChanged (db, update);
    return outcome;
}

LibraryJob::EditOutcome addGenreToFiles (QuilloDatabase& db, const std::vector<std::int64_t>& fileIds, const juce::String& genre)
{
    if (! db.execute ("BEGIN IMMEDIATE TRANSACTION"))
        return failedWith (db, false);
    int count = 0;
    {
        QuilloDatabase::Statement read (db.connection(), "SELECT genre FROM midi_files WHERE id = ?1");
        QuilloDatabase::Statement update (db.connection(), "UPDATE midi_files SET genre = ?1, genre_source = 'manual' WHERE id = ?2");
        if (! read || ! update)
            return failedWith (db, true);
        for (const auto id : fileIds)
        {
            read.resetAndClear();
            read.bind (1, id);
            if (! read.stepRow())
                continue;
            const auto list = GenreUtils::addGenre (read.columnText (0), genre);
            read.reset();
            update.resetAndClear();
            update.bind (1, list);
            update.bind (2, id);
            count += rowChanged (db, update) ? 1 : 0;
        }
    }
    if (! db.execute ("COMMIT"))
        return failedWith (db, true);
    LibraryJob::EditOutcome outcome;
    outcome.changed = count > 0;
    return outcome;
}
} // namespace

void ClassificationEdits::updateFileKeyBatch (const std::vector<std::int64_t>& fileIds, const juce::String& keyText,
                                              LibraryJob::EditDone done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("updateFileKeyBatch") || fileIds.empty())
        return;
    const auto key = keyText.trim();
    LibraryJob::dispatchEvent ("file.key.set", "Set file key",
                               { { "count", juce::String ((int) fileIds.size()) }, { "key", key.isEmpty() ? juce::String ("(detected)") : key } });
    LibraryJob::runEdit (
        context, "update key",
        [fileIds, key] (QuilloDatabase* db) {
            LibraryJob::EditOutcome outcome;
            if (db == nullptr)
            {
                outcome.message = juce::translate (openFailedMessage);
                return outcome;
            }
            const bool manual = key.isNotEmpty();
            for (const auto id : fileIds)
            {
                if (id <= 0)
                    continue;
                const auto detected = manual ? DetectedKey { key, false } : detectKey (*db, id);
                if (detected.key.isEmpty())
                    continue;
                QuilloDatabase::Statement update (db->connection(),
                                                  "UPDATE midi_files SET key = ?1, key_source = ?2, key_unsure = ?3 WHERE id = ?4");
                // A failed write is reported; only an id without a row stays silent.
                if (! update)
                    return failedAfter (*db, outcome);
                update.bind (1, detected.key);
                update.bind (2, juce::String (manual ? "manual" : "auto"));
                update.bind (3, detected.unsure ? 1 : 0);
                update.bind (4, id);
                if (! update.stepDone())
                    return failedAfter (*db, outcome);
                if (sqlite3_changes (db->connection()) == 0)
                    continue;
                markGalaxyStale (*db, id, "DB key change: galaxy stale-mark failed: ");
                outcome.changed = true;
            }
            return outcome;
        },
        std::move (done));
}

bool ClassificationEdits::updateFileTypes (const std::vector<TypeEdit>& edits, LibraryJob::EditDone done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("updateFileTypes") || edits.empty())
        return false;
    LibraryJob::dispatchEvent ("file.type.set", "Set file type", { { "count", juce::String ((int) edits.size()) } });
    auto* owner = &context;
    LibraryJob::start<TypeOutcome> (
        context.shutdownFlag, "update type",
        [edits] (QuilloDatabase* db) {
            if (db == nullptr)
                return TypeOutcome { { false, openFailedMessage }, {} };
            return writeTypes (*db, edits);
        },
        [owner, done = std::move (done)] (const TypeOutcome& outcome) {
            if (outcome.edit.changed && ! outcome.stored.empty())
            {
                if (owner->callbacks.onFileTypesChanged)
                    owner->callbacks.onFileTypesChanged (outcome.stored);
                owner->announceLibraryChange();
            }
            if (done)
                done (outcome.edit.message.isEmpty(), outcome.edit.message);
        });
    return true;
}

void ClassificationEdits::setFilesGenre (const std::vector<std::int64_t>& fileIds, const juce::String& genre, LibraryJob::EditDone done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("setFilesGenre") || fileIds.empty() || genre.trim().isEmpty())
        return;
    LibraryJob::dispatchEvent ("file.genre.set", "Set file genre", { { "count", juce::String ((int) fileIds.size()) }, { "genre", genre } });
    LibraryJob::runEdit (
        context, "set files genre",
        [fileIds, genre] (QuilloDatabase* db) {
            if (db == nullptr)
                return LibraryJob::EditOutcome { false, openFailedMessage };
            return fileIds.size() == 1 ? toggleGenre (*db, fileIds.front(), genre) : addGenreToFiles (*db, fileIds, genre);
        },
        std::move (done));
}

void ClassificationEdits::clearFilesGenre (const std::vector<std::int64_t>& fileIds, LibraryJob::EditDone done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("clearFilesGenre") || fileIds.empty())
        return;
    LibraryJob::dispatchEvent ("file.genre.set", "Cleared file genre", { { "count", juce::String ((int) fileIds.size()) }, { "genre", "" } });
    LibraryJob::runEdit (
        context, "clear files genre",
        [fileIds] (QuilloDatabase* db) {
            LibraryJob::EditOutcome outcome;
            if (db == nullptr)
                return LibraryJob::EditOutcome { false, openFailedMessage };
            for (const auto id : fileIds)
            {
                if (id <= 0)
                    continue;
                QuilloDatabase::Statement clear (db->connection(), "UPDATE midi_files SET genre = '', genre_source = 'auto' WHERE id = ?1");
                if (! clear)
                {
                    // The rows cleared so far stay cleared, each committed by itself.
                    outcome.message = db->lastError();
                    break;
                }
                clear.bind (1, id);
                outcome.changed = rowChanged (*db, clear) || outcome.changed;
            }
            return outcome;
        },
        std::move (done));
}
} // namespace quillo::master
