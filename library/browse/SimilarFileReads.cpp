/*
 * Finds files similar to a given one in two stages. A metadata pass takes the nearest files by
 * tempo, note count, duration and key, using columns kept with the connection. The fingerprint
 * pass takes up to 1500 of these, compares their melody, rhythm and chords with the source's, and
 * sorts them by a weighted score; a source without melody and rhythm data falls back to the
 * metadata order. The read-ahead methods let the metadata columns be read into a separate object
 * first and then be adopted by a connection.
 */
#include "library/browse/FileRecordReads.h"
#include "library/browse/SimilarFileReads.h"
#include "library/db/LibraryConnection.h"

#include "app/log/QuilloLog.h"
#include "core/galaxy/FingerprintSimilarity.h"
#include "library/browse/SuggestionRecordFromRow.h"
#include "library/db/GalaxyBlobCodec.h"
#include "library/db/IdJsonArray.h"
#include "library/db/MetadataNearness.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
using Mode = LibraryBrowse::SimilarityMode;
using Record = LibraryBrowse::SuggestionRecord;

// Caps the fingerprint reads of one search; a file outside this metadata pool is not scored,
// however alike its fingerprint is.
constexpr int candidatePool = 1500;
constexpr int minimumChords = 4;
constexpr float nearCopyScore = 0.98f;

const char* const fingerprintSql = "SELECT file_id, version, melody_intervals, rhythm_onsets, rhythm_codec, chord_degrees,"
                                   " chord_count, articulation_score"
                                   " FROM midi_fingerprints"
                                   " WHERE file_id = ?1";

// Each set that weightsOf returns adds up to 1, so the score stays on the scale of the single
// comparisons.
struct Weights
{
    float melody = 0.0f;
    float rhythm = 0.0f;
    float chord = 0.0f;
};

struct ScoredRecord
{
    Record record;
    float score = 0.0f;
};

juce::String modeName (Mode mode)
{
    switch (mode)
    {
        case Mode::Melody: return "Melody";
        case Mode::Rhythm: return "Rhythm";
        case Mode::Chords: return "Chords";
        case Mode::Arpeggios: return "Arpeggios";
        case Mode::Combined: break;
    }
    return "Combined";
}

Weights weightsOf (Mode mode)
{
    switch (mode)
    {
        case Mode::Combined: return { 0.4f, 0.3f, 0.3f };
        case Mode::Melody: return { 1.0f, 0.0f, 0.0f };
        case Mode::Rhythm: return { 0.0f, 1.0f, 0.0f };
        // Both chord modes score alike; only passesModeFilter tells them apart.
        case Mode::Chords:
        case Mode::Arpeggios: return { 0.0f, 0.0f, 1.0f };
    }
    return { 0.6f, 0.4f, 0.0f };
}

// These are substring tests in exact case, so "chord" also accepts "chords".
bool passesModeFilter (Mode mode, const juce::String& classification)
{
    if (mode == Mode::Arpeggios)
        return classification.contains ("arpeggios");
    if (mode == Mode::Chords)
        return classification.contains ("chord") || classification.contains ("pad");
    return true;
}

// The same file under another name, or the same name: never offered as "similar".
bool isDuplicateOf (const Record& source, const Record& candidate)
{
    return candidate.fileName == source.fileName
           || (candidate.fileSize == source.fileSize && candidate.noteCount == source.noteCount
               && std::abs (candidate.duration - source.duration) < 0.01);
}

// Copies the bytes, because SQLite's blob pointer lasts only until the statement is stepped or
// reset. A NULL or empty blob gives an empty vector.
std::vector<std::int8_t> signedBytes (const void* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return {};
    const auto* begin = static_cast<const std::int8_t*> (bytes);
    return { begin, begin + count };
}

// One fingerprint row by a prepared statement of fingerprintSql, reset for the next use.
std::unique_ptr<LibraryBrowse::GalaxyFingerprint> readFingerprint (LibraryStatement& query, std::int64_t fileId)
{
    // The statement may still stand on the previous file's row, and SQLite refuses a new bind
    // until it is reset.
    query.resetAndClear();
    query.bind (1, fileId);
    if (! query.stepRow())
        return nullptr;

    auto fingerprint = std::make_unique<LibraryBrowse::GalaxyFingerprint>();
    fingerprint->fileId = query.columnInt64 (0);
    fingerprint->version = query.columnInt (1);
    fingerprint->melodyIntervals = signedBytes (query.columnBlob (2), query.columnBytes (2));
    fingerprint->rhythmOnsets = GalaxyBlobCodec::decodeRhythmOnsets (query.columnBlob (3), (size_t) query.columnBytes (3),
                                                                     query.columnInt (4));
    fingerprint->chordDegrees = signedBytes (query.columnBlob (5), query.columnBytes (5));
    fingerprint->chordCount = (std::uint8_t) query.columnInt64 (6);
    fingerprint->articulationScore = (std::uint8_t) query.columnInt64 (7);
    return fingerprint;
}

// Scores the candidate against the source and fills its similarity members.
float scoreCandidate (Mode mode, const LibraryBrowse::GalaxyFingerprint& source,
                      const LibraryBrowse::GalaxyFingerprint& candidate, Record& record)
{
    auto weights = weightsOf (mode);
    const float melody = FingerprintSimilarity::compareMelodyIntervals (source.melodyIntervals, candidate.melodyIntervals);
    const float rhythm = FingerprintSimilarity::compareRhythmOnsets (source.rhythmOnsets, candidate.rhythmOnsets);

    const bool bothHaveChords = source.chordCount >= minimumChords && candidate.chordCount >= minimumChords;
    const bool compared = bothHaveChords && weights.chord > 0.0f;
    // Stays 0 in the two chord modes when either file has fewer than 4 chords, so the final loop
    // of the search drops such a candidate.
    const float chord = compared ? FingerprintSimilarity::compareChordDegrees (source.chordDegrees, candidate.chordDegrees)
                                 : 0.0f;
    // Combined mode hands the chord share to the other two parts when either file has too few
    // chords. With 6 and 3 chords, melody 0.5 and rhythm 0.8, the score is 0.6 * 0.5 + 0.4 * 0.8 =
    // 0.62; with 6 and 5 chords and a chord value of 0.9 it is 0.27 + 0.2 + 0.24 = 0.71.
    if (mode == Mode::Combined && ! bothHaveChords)
        weights = { 0.6f, 0.4f, 0.0f };

    record.melodySimilarity = melody;
    record.rhythmSimilarity = rhythm;
    // -1 says that one of the files had too few chords to compare; 0 also stands for a mode that
    // gives chords no weight.
    record.chordSimilarity = compared ? chord : (bothHaveChords ? 0.0f : -1.0f);
    return weights.chord * chord + weights.melody * melody + weights.rhythm * rhythm;
}

// The records of these files in this order; a file no longer there is left out.
std::vector<Record> suggestionRecordsInOrder (sqlite3* db, const std::vector<std::int64_t>& ids)
{
    std::vector<Record> records;
    LibraryStatement query (db, (juce::String ("SELECT ") + suggestionRecordColumns
                                          + " FROM midi_files WHERE id IN (SELECT value FROM json_each(?1))")
                                             .toRawUTF8());
    if (! query)
        return records;
    // The ids travel as one bound JSON array, so the statement text does not depend on how many
    // there are.
    query.bind (1, juce::String (idJsonArray (ids)));
    // The query promises no row order, so the records are collected by id and then taken out in
    // the order of ids.
    std::unordered_map<std::int64_t, Record> byId (ids.size());
    while (query.stepRow())
    {
        auto record = suggestionRecordFromRow (query);
        byId.emplace (record.id, std::move (record));
    }
    records.reserve (byId.size());
    // The ids must be distinct: a record is moved out of the map the first time its id is met.
    for (const auto id : ids)
        if (const auto found = byId.find (id); found != byId.end())
            records.push_back (std::move (found->second));
    return records;
}

void logRanking (Mode mode, const std::vector<Record>& results)
{
    auto line = "[Similarity] " + modeName (mode) + " | " + juce::String ((int) results.size()) + " results |";
    // At most five results are named, whatever the limit.
    for (size_t i = 0; i < std::min<size_t> (results.size(), 5); ++i)
        line << " #" << juce::String ((int) i + 1) << " " << results[i].fileName << "(" << juce::String (results[i].score, 2) << ")";
    QuilloLog::write (line);
}
} // namespace

std::vector<LibraryBrowse::SuggestionRecord> SimilarFileReads::findSimilarByMetadata (const LibraryConnection& database, std::int64_t fileId, int limit)
{
    std::vector<SuggestionRecord> result;
    const auto source = FileRecordReads::getSuggestionRecordById (database, fileId);
    // An id of 0 marks a source that was not found.
    if (source.id == 0)
        return result;

    // The nearest are chosen over the columns the distance reads, kept until the library
    // changes, and only their records are read: SQL computing the distance on every row
    // and sorting whole rows cost most of the time.
    const LibrarySharedRead shared (database.connection());
    if (database.keptMetadataNearness() == nullptr)
        database.keptMetadataNearness() = std::make_unique<MetadataNearness>();
    const auto ids = database.keptMetadataNearness()->nearest (
        database.connection(), { source.id, source.tempo, source.noteCount, source.duration, source.key.toRawUTF8() }, limit);
    if (! ids)
        return result;
    return suggestionRecordsInOrder (database.connection(), *ids);
}

// Inside an open transaction, where autocommit is off, the mark keeps its default value instead of
// being taken from the connection. It is passed on with the columns in adoptMetadataReadAhead.
LibraryChangeStamp SimilarFileReads::markForMetadataReadAhead (const LibraryConnection& database)
{
    return sqlite3_get_autocommit (database.connection()) == 0 ? LibraryChangeStamp() : LibraryChangeStamp::of (database.connection());
}

// Fills an object of its own and leaves the connection's kept one untouched; null when the read
// fails.
std::shared_ptr<MetadataNearness> SimilarFileReads::readMetadataAhead (const LibraryConnection& database)
{
    auto readAhead = std::make_shared<MetadataNearness>();
    return readAhead->read (database.connection()) ? readAhead : nullptr;
}

// The kept object is made first if there is none, since it is the one that adopts. The read-ahead
// object is handed over as an rvalue, so the caller should not rely on its contents afterwards.
bool SimilarFileReads::adoptMetadataReadAhead (const LibraryConnection& database, MetadataNearness& readAhead, const LibraryChangeStamp& mark)
{
    if (database.keptMetadataNearness() == nullptr)
        database.keptMetadataNearness() = std::make_unique<MetadataNearness>();
    return database.keptMetadataNearness()->adopt (database.connection(), std::move (readAhead), mark);
}

std::unique_ptr<LibraryBrowse::GalaxyFingerprint> SimilarFileReads::getFingerprint (const LibraryConnection& database, std::int64_t fileId)
{
    LibraryStatement query (database.connection(), fingerprintSql);
    return query ? readFingerprint (query, fileId) : nullptr;
}

std::vector<LibraryBrowse::SuggestionRecord> SimilarFileReads::findSimilarWithFingerprints (const LibraryConnection& database, std::int64_t fileId, int limit,
                                                                                          SimilarityMode mode)
{
    std::vector<SuggestionRecord> result;
    // One read transaction for the whole search: each fingerprint read would otherwise
    // take and drop the file's read lock, most of the time it cost.
    const LibrarySharedRead shared (database.connection());
    auto candidates = findSimilarByMetadata (database, fileId, candidatePool);
    if (candidates.empty())
        return result;

    const auto source = FileRecordReads::getSuggestionRecordById (database, fileId);
    // Prepared once and reset for each file, the source included.
    LibraryStatement fingerprints (database.connection(), fingerprintSql);
    if (! fingerprints)
        return result;
    const auto sourcePrint = readFingerprint (fingerprints, fileId);

    // Chord degrees alone do not prevent the fallback, which leaves the mode and its filter aside
    // and returns the candidates in metadata order without the duplicates.
    if (sourcePrint == nullptr || (sourcePrint->melodyIntervals.empty() && sourcePrint->rhythmOnsets.empty()))
    {
        QuilloLog::write ("[Similarity] " + modeName (mode) + " source has no fingerprint; metadata fallback");
        for (const auto& candidate : candidates)
        {
            if ((int) result.size() >= limit)
                break;
            if (! isDuplicateOf (source, candidate))
                result.push_back (candidate);
        }
        return result;
    }

    std::vector<ScoredRecord> scored;
    scored.reserve (candidates.size());
    for (auto& candidate : candidates)
    {
        // The candidate is moved from here, so its id has to be read from entry.record below.
        ScoredRecord entry { std::move (candidate), 0.0f };
        if (const auto print = readFingerprint (fingerprints, entry.record.id))
            entry.score = scoreCandidate (mode, *sourcePrint, *print, entry.record);
        scored.push_back (std::move (entry));
    }
    // Stable, so equal scores stay in metadata order.
    std::stable_sort (scored.begin(), scored.end(), [] (const ScoredRecord& a, const ScoredRecord& b) { return a.score > b.score; });

    for (auto& entry : scored)
    {
        if ((int) result.size() >= limit)
            break;
        // Drops candidates that had no fingerprint and kept their 0; the negated form also drops a
        // score that is not a number.
        if (! (entry.score > 0.0f))
            continue;
        // The duplicate test counts only from 0.98 up: a file with the source's name that scores
        // 0.7 is not dropped here.
        if (entry.score >= nearCopyScore && isDuplicateOf (source, entry.record))
            continue;
        // Tested while the list is filled, so a rejected file does not use up one of the limit's
        // places.
        if (! passesModeFilter (mode, entry.record.midiClassification))
            continue;
        entry.record.score = entry.score;
        result.push_back (std::move (entry.record));
    }
    logRanking (mode, result);
    return result;
}
