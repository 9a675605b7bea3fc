#include "library/scan/ScanRecordUpsert.h"

#include "app/log/QuilloLog.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/LibraryStatement.h"
#include "library/db/PageCacheBound.h"
#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"

#include <sqlite3.h>

#include <chrono>

namespace LibraryScan
{
namespace
{
#define QUILLO_SCAN_ROW_INSERT                                                                                   \
    "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, key, duration, tempo,"         \
    " note_count, track_count, file_size, last_modified, midi_classification, instruments_data, genre,"           \
    " genre_source, date_added, time_signature, key_source, classification_source, key_unsure)"                   \
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)"

// A row of a file that had none. Without a conflict clause, RETURNING or an insert trigger
// it changes one row, so SQLite keeps no statement journal for it: that journal copies
// every index page the row touches, a good part of a new row's cost.
constexpr const char* insertSql = QUILLO_SCAN_ROW_INSERT;

constexpr const char* upsertSql =
    QUILLO_SCAN_ROW_INSERT
    " ON CONFLICT(file_path) DO UPDATE SET"
    " time_signature = excluded.time_signature,"
    " file_name = excluded.file_name,"
    " watched_folder_id = excluded.watched_folder_id,"
    " relative_path = excluded.relative_path,"
    " key = CASE WHEN midi_files.key_source = 'manual' THEN midi_files.key ELSE excluded.key END,"
    " key_source = CASE WHEN midi_files.key_source = 'manual' THEN 'manual' ELSE excluded.key_source END,"
    " key_unsure = CASE WHEN midi_files.key_source = 'manual' THEN midi_files.key_unsure ELSE excluded.key_unsure END,"
    " duration = excluded.duration,"
    " tempo = excluded.tempo,"
    " note_count = excluded.note_count,"
    " track_count = excluded.track_count,"
    " file_size = excluded.file_size,"
    " last_modified = excluded.last_modified,"
    " midi_classification = CASE WHEN midi_files.classification_source = 'manual'"
    " THEN midi_files.midi_classification ELSE excluded.midi_classification END,"
    " classification_source = CASE WHEN midi_files.classification_source = 'manual'"
    " THEN 'manual' ELSE excluded.classification_source END,"
    " instruments_data = excluded.instruments_data,"
    " genre = CASE WHEN midi_files.genre_source = 'manual' THEN midi_files.genre ELSE excluded.genre END,"
    " genre_source = CASE WHEN midi_files.genre_source = 'manual' THEN 'manual' ELSE excluded.genre_source END"
    // The stored row's id and sources, without looking the row up again.
    " RETURNING id, COALESCE(key_source,'auto'), COALESCE(classification_source,'auto')";
#undef QUILLO_SCAN_ROW_INSERT

std::int64_t wallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
}

// The failed statement is left unreset: the caller reads the connection's error (a full disk).
void logRowWriteFailure (LibraryConnection& db)
{
    QuilloLog::write ("DB midi file upsert failed: " + db.lastError());
}

// The record outlives the row's step: its texts are bound without a copy each.
void bindRow (LibraryStatement& row, const MidiFileWrite& record)
{
    row.bindUncopied (1, record.fileName);
    row.bindUncopied (2, record.filePath);
    row.bind (3, record.watchedFolderId);
    row.bindUncopied (4, record.relativePath);
    row.bindUncopied (5, record.key);
    row.bind (6, record.duration);
    row.bind (7, record.tempo);
    row.bind (8, record.noteCount);
    row.bind (9, record.trackCount);
    row.bind (10, record.fileSize);
    row.bind (11, record.lastModified);
    row.bindUncopied (12, record.midiClassification);
    row.bindUncopied (13, record.instrumentsData);
    row.bindUncopied (14, record.genre);
    row.bindUncopied (15, record.genreSource);
    row.bind (16, wallClockMs());
    if (record.timeSignature.isEmpty())
        row.bindNull (17);
    else
        row.bindUncopied (17, record.timeSignature);
    row.bindUncopied (18, record.keySource);
    row.bindUncopied (19, record.classificationSource);
    row.bind (20, record.keyUnsure ? 1 : 0);
}

enum class Inserted
{
    yes,
    conflict, // a constraint stopped it before it changed anything: the upsert decides
    failed
};

// The new row with its id; manual as the upsert's RETURNING would read it.
Inserted insertNewRow (LibraryConnection& db, const MidiFileWrite& record, std::int64_t& fileId, bool& manual)
{
    auto* statement = db.reusableStatement (insertSql);
    if (statement == nullptr)
        return Inserted::failed;
    bindRow (*statement, record);
    const int rc = statement->step();
    if (rc != SQLITE_DONE)
    {
        if ((rc & 0xff) != SQLITE_CONSTRAINT)
        {
            logRowWriteFailure (db);
            return Inserted::failed;
        }
        statement->resetAndClear();
        return Inserted::conflict;
    }
    statement->resetAndClear();
    fileId = sqlite3_last_insert_rowid (db.connection());
    manual = record.keySource == "manual" || record.classificationSource == "manual";
    return Inserted::yes;
}
} // namespace

bool upsertAndStoreFingerprint (LibraryConnection& db, const MidiFileWrite& record, bool likelyNew)
{
    if (! db.isOpen() || record.filePath.isEmpty())
        return false;

    std::int64_t fileId = 0;
    bool manual = false;
    const auto inserted = likelyNew ? insertNewRow (db, record, fileId, manual) : Inserted::conflict;
    if (inserted == Inserted::failed)
        return false;
    if (inserted == Inserted::conflict)
    {
        auto* statement = db.reusableStatement (upsertSql);
        if (statement == nullptr)
            return false;
        auto& upsert = *statement;
        bindRow (upsert, record);
        if (! upsert.stepRow())
        {
            logRowWriteFailure (db);
            return false;
        }
        fileId = upsert.columnInt64 (0);
        manual = upsert.columnText (1) == "manual" || upsert.columnText (2) == "manual";
        upsert.resetAndClear(); // a kept statement must not hold its write open
    }
    if (fileId < 1)
        return false;

    // Version 0 makes the rows of a hand-edited file stale, so the recompute rebuilds them
    // from the key and type the user chose.
    auto fingerprint = record.fingerprint;
    fingerprint.fileId = fileId;
    if (manual)
        fingerprint.version = 0;
    if (! GalaxyRows::storeFingerprint (db, fingerprint, record.storedRhythmOnsets ? &*record.storedRhythmOnsets : nullptr,
                               inserted == Inserted::yes))
        return false;

    if (! record.hasGalaxyVector)
        return true;
    auto vector = record.galaxyVector;
    vector.fileId = fileId;
    if (manual)
        vector.version = 0;
    return GalaxyRows::storeGalaxyVector (db, vector, inserted == Inserted::yes);
}

bool storeFolderFileCount (LibraryConnection& db, std::int64_t folderId)
{
    // The count reads the folder's index entries once.
    const PageCacheBound onePass (db.connection());
    return WatchedFolderRows::updateWatchedFolderAfterScan (db, folderId, FileRecordReads::getFileCountForFolder (db, folderId));
}
} // namespace LibraryScan
