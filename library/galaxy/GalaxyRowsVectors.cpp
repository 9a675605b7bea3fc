#include "library/db/LibraryConnection.h"
#include "library/galaxy/GalaxyRows.h"

#include "app/log/QuilloLog.h"
#include "core/galaxy/GalaxyVectorWeights.h"
#include "library/db/GalaxyBlobCodec.h"
#include "library/db/QuilloDatabase.h"

#include <sqlite3.h>

namespace
{
constexpr int currentVectorVersion = 2;
constexpr int anchorVectorBytes = GalaxyVectorWeights::vectorSize * 4;

enum class NewRow
{
    inserted,
    present, // a row for the file was there already
    failed
};

// The row of a file just added, by an insert without a conflict clause: SQLite then keeps
// no statement journal for it.
template <typename Bind>
NewRow insertNewRow (LibraryConnection& db, const char* sql, const Bind& bind, const char* failure)
{
    auto* insert = db.reusableStatement (sql);
    if (insert == nullptr)
        return NewRow::failed;
    bind (*insert);
    const int rc = insert->step();
    if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CONSTRAINT)
    {
        QuilloLog::write (failure + db.lastError());
        return NewRow::failed;
    }
    insert->resetAndClear();
    return rc == SQLITE_DONE ? NewRow::inserted : NewRow::present;
}
} // namespace

bool GalaxyRows::storeFingerprint (LibraryConnection& database, const GalaxyFingerprint& fingerprint, const juce::MemoryBlock* storedRhythmOnsets,
                                       bool likelyNew)
{
    if (database.connection() == nullptr || fingerprint.fileId < 1)
        return false;

    juce::MemoryBlock encoded;
    if (storedRhythmOnsets == nullptr)
        encoded = GalaxyBlobCodec::encodeF32LEZlib (fingerprint.rhythmOnsets);
    const auto& onsets = storedRhythmOnsets != nullptr ? *storedRhythmOnsets : encoded;
    const auto bindFingerprint = [&] (LibraryStatement& insert)
    {
        insert.bind (1, fingerprint.fileId);
        insert.bind (2, fingerprint.version);
        insert.bindBlob (3, fingerprint.melodyIntervals.data(), fingerprint.melodyIntervals.size());
        insert.bindBlob (4, onsets.getData(), onsets.getSize());
        insert.bind (5, 1);
        insert.bindBlob (6, fingerprint.chordDegrees.data(), fingerprint.chordDegrees.size());
        insert.bind (7, (int) fingerprint.chordCount);
        insert.bind (8, (int) fingerprint.articulationScore);
    };
#define QUILLO_FINGERPRINT_INSERT                                                                             \
    " INTO midi_fingerprints (file_id, version, melody_intervals, rhythm_onsets, rhythm_codec, chord_degrees," \
    " chord_count, articulation_score) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
    // Kept prepared: the scans store one fingerprint per file.
    if (likelyNew)
        if (const auto row = insertNewRow (database, "INSERT" QUILLO_FINGERPRINT_INSERT, bindFingerprint, "DB fingerprint store failed: ");
            row != NewRow::present)
            return row == NewRow::inserted;
    auto* statement = database.reusableStatement ("INSERT OR REPLACE" QUILLO_FINGERPRINT_INSERT);
#undef QUILLO_FINGERPRINT_INSERT
    if (statement == nullptr)
        return false;
    bindFingerprint (*statement);
    return database.stepDoneOrLog (*statement, "DB fingerprint store failed: ");
}

bool GalaxyRows::storeGalaxyVector (LibraryConnection& database, const GalaxyVectorRecord& record, bool likelyNew)
{
    if (database.connection() == nullptr || record.fileId <= 0 || record.vector.empty())
        return false;

    const auto blob = GalaxyBlobCodec::encodeF32LE (record.vector);
    const auto bindVector = [&] (LibraryStatement& row)
    {
        row.bind (1, record.fileId);
        row.bind (2, record.version);
        row.bindBlob (3, blob.getData(), blob.getSize());
        row.bind (4, (double) record.snippetOffset);
        row.bind (5, record.quality);
    };
    if (likelyNew)
        if (const auto row = insertNewRow (database, "INSERT INTO galaxy_vectors (file_id, version, vector, snippet_offset, quality)"
                                                  " VALUES (?1, ?2, ?3, ?4, ?5)",
                                           bindVector, "DB galaxy vector store failed: ");
            row != NewRow::present)
            return row == NewRow::inserted;
    // The stored quality never goes down: a re-read from stored data, or one that failed,
    // takes the new numbers but keeps the grade of a vector once read from the file.
    auto* statement = database.reusableStatement ("INSERT INTO galaxy_vectors (file_id, version, vector, snippet_offset, quality)"
                                         " VALUES (?1, ?2, ?3, ?4, ?5)"
                                         " ON CONFLICT(file_id) DO UPDATE SET version = excluded.version, vector = excluded.vector,"
                                         " snippet_offset = excluded.snippet_offset, quality = MAX(quality, excluded.quality)");
    if (statement == nullptr)
        return false;
    bindVector (*statement);
    return database.stepDoneOrLog (*statement, "DB galaxy vector store failed: ");
}

namespace
{
// Every vector of the current version and at least that quality, by ascending file id,
// with its blob, to each(fileId, blob, bytes). The table is scanned: through the version's
// index every row would cost a lookup of its own.
template <typename Each>
void forEachGalaxyVector (const LibraryConnection& database, int minQuality, Each&& each)
{
    LibraryStatement query (database.connection(), "SELECT file_id, vector FROM galaxy_vectors NOT INDEXED"
                                                   " WHERE quality >= ?1 AND version = ?2 ORDER BY file_id");
    if (! query)
        return;
    query.bind (1, minQuality);
    query.bind (2, currentVectorVersion);
    while (query.stepRow())
    {
        const auto* blob = query.columnBlob (1);
        each (query.columnInt64 (0), blob, (size_t) query.columnBytes (1));
    }
}
} // namespace

std::vector<std::pair<std::int64_t, std::vector<float>>> GalaxyRows::getAllGalaxyVectors (const LibraryConnection& database, int minQuality)
{
    std::vector<std::pair<std::int64_t, std::vector<float>>> result;
    forEachGalaxyVector (database, minQuality, [&result] (std::int64_t fileId, const void* blob, size_t bytes)
    {
        auto vector = GalaxyBlobCodec::decodeF32LE (blob, bytes);
        if (! vector.empty())
            result.emplace_back (fileId, std::move (vector));
    });
    return result;
}

GalaxySimilaritySearch::Candidates GalaxyRows::getGalaxySimilarityCandidates (LibraryConnection& database, int minQuality)
{
    // The whole table in file order reads through a map of the file: one fault brings in
    // many pages, where the page cache reads each alone (a connection's first read paid
    // that for every page), and the connection's cache keeps the pages of its other
    // reads. The map goes with the read: scattered reads cost less without it.
    const auto mapped = database.execute ("PRAGMA mmap_size=2147418112"); // SQLite's largest, the whole file
    GalaxySimilaritySearch::Candidates candidates;
    // Every row at most (counted on the version's small index), so the block is
    // allocated once.
    LibraryStatement count (database.connection(), "SELECT COUNT(*) FROM galaxy_vectors");
    if (count && count.stepRow())
        candidates.reserve ((size_t) juce::jmax<juce::int64> (0, count.columnInt64 (0)));
    forEachGalaxyVector (database, minQuality, [&candidates] (std::int64_t fileId, const void* blob, size_t bytes)
    {
        // A vector of the usual length is decoded in place, any other as it always was.
        if (blob != nullptr && bytes == (size_t) anchorVectorBytes)
            GalaxyBlobCodec::decodeF32LEInto (blob, candidates.addRow (fileId), (size_t) GalaxyVectorWeights::vectorSize);
        else if (const auto vector = GalaxyBlobCodec::decodeF32LE (blob, bytes); ! vector.empty())
            candidates.add (fileId, vector);
    });
    if (mapped)
        database.execute (QuilloDatabase::memoryMapPragma);
    return candidates;
}

int GalaxyRows::getGalaxyVectorCount (const LibraryConnection& database, int minQuality)
{
    LibraryStatement query (database.connection(), "SELECT COUNT(*) FROM galaxy_vectors WHERE quality >= ?1");
    if (! query)
        return 0;
    query.bind (1, minQuality);
    return query.stepRow() ? query.columnInt (0) : 0;
}

std::vector<std::int64_t> GalaxyRows::getGalaxyVectorFileIds (const LibraryConnection& database, int minQuality)
{
    std::vector<std::int64_t> ids;
    LibraryStatement query (database.connection(), "SELECT file_id FROM galaxy_vectors WHERE quality >= ?1 AND version = ?2");
    if (! query)
        return ids;
    query.bind (1, minQuality);
    query.bind (2, currentVectorVersion);
    while (query.stepRow())
        ids.push_back (query.columnInt64 (0));
    return ids;
}

bool GalaxyRows::hasStaleGalaxyRows (const LibraryConnection& database, int currentVersion)
{
    if (database.connection() == nullptr)
        return false;

    LibraryStatement query (database.connection(), "SELECT EXISTS(SELECT 1 FROM galaxy_vectors WHERE version < ?1)");
    if (! query)
    {
        QuilloLog::write ("hasStaleGalaxyRows: prepare failed errmsg=" + database.lastError());
        return false;
    }
    query.bind (1, currentVersion);
    const int rc = query.step();
    if (rc != SQLITE_ROW)
    {
        QuilloLog::write ("hasStaleGalaxyRows: step rc=" + juce::String (rc) + (rc == SQLITE_BUSY ? " (BUSY)" : "")
                          + " errmsg=" + database.lastError() + " -> treating as no stale rows this cycle");
        return false;
    }
    return query.columnInt (0) != 0;
}

std::vector<LibraryBrowse::GalaxyAnchor> GalaxyRows::getAnchorVectorsWithPositions (const LibraryConnection& database, std::int64_t layoutVersion,
                                                                                         int minQuality)
{
    std::vector<GalaxyAnchor> anchors;
    LibraryStatement query (database.connection(), "SELECT gv.file_id, gv.vector, gl.x, gl.y FROM galaxy_vectors gv"
                         " JOIN galaxy_layout gl ON gl.file_id = gv.file_id"
                         " WHERE gl.layout_version = ?1 AND gv.quality >= ?2 AND gv.version = ?3");
    if (! query)
        return anchors;

    query.bind (1, layoutVersion);
    query.bind (2, minQuality);
    query.bind (3, currentVectorVersion);
    while (query.stepRow())
    {
        // The size is tested first, so a wrong-sized blob is never decoded.
        if (query.isNull (1) || query.columnBytes (1) != anchorVectorBytes)
            continue;
        GalaxyAnchor anchor;
        anchor.fileId = query.columnInt64 (0);
        anchor.vector = GalaxyBlobCodec::decodeF32LE (query.columnBlob (1), anchorVectorBytes);
        anchor.x = (float) query.columnDouble (2);
        anchor.y = (float) query.columnDouble (3);
        anchors.push_back (std::move (anchor));
    }
    return anchors;
}

std::vector<std::int64_t> GalaxyRows::deleteParentlessGalaxyVectors (LibraryConnection& database, const std::vector<std::int64_t>& fileIds)
{
    if (database.connection() == nullptr || fileIds.empty() || ! database.execute ("BEGIN TRANSACTION"))
        return {};

    std::vector<std::int64_t> deleted;
    bool ok = true;
    {
        LibraryStatement remove (database.connection(), "DELETE FROM galaxy_vectors WHERE file_id = ?1 AND NOT EXISTS (SELECT 1 FROM midi_files WHERE id = ?1)");
        ok = (bool) remove;
        for (size_t i = 0; ok && i < fileIds.size(); ++i)
        {
            remove.resetAndClear();
            remove.bind (1, fileIds[i]);
            ok = remove.stepDone();
            if (ok && sqlite3_changes (database.connection()) > 0)
                deleted.push_back (fileIds[i]);
        }
    }
    if (! ok)
    {
        database.execute ("ROLLBACK");
        return {};
    }
    return database.commitOrRollback() ? deleted : std::vector<std::int64_t> {};
}
