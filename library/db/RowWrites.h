#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/records/PathUpdate.h"

// Row updates, genre edits and backfills of one connection.
namespace RowWrites
{
using CancelQuery = QuilloDatabase::CancelQuery;
using PathUpdate = QuilloDatabase::PathUpdate;
using ProgressCallback = QuilloDatabase::ProgressCallback;

// Every row with a path: (path, genre list, whether the list was chosen by hand).
void streamGenreRows (const QuilloDatabase& database, const std::function<void (const juce::String& path, const juce::String& genres, bool manual)>& callback);

// Row updates and backfills. The *Stmt forms make one attempt: 1 changed, 0 no such
// row, -1 failed; the other forms retry after 25 and 50 ms.

int setFileRatingStmt (QuilloDatabase& database, std::int64_t id, int rating);
int updatePlaybackTrackingStmt (QuilloDatabase& database, std::int64_t id);
int updateDescriptionStmt (QuilloDatabase& database, std::int64_t id, const juce::String& text);
int updateOctaveOffsetStmt (QuilloDatabase& database, std::int64_t id, int offset);
int updateSemitoneOffsetStmt (QuilloDatabase& database, std::int64_t id, int offset);
bool setFileRating (QuilloDatabase& database, std::int64_t id, int rating);
bool updatePlaybackTracking (QuilloDatabase& database, std::int64_t id);
bool updateDescription (QuilloDatabase& database, std::int64_t id, const juce::String& text);
bool updateOctaveOffset (QuilloDatabase& database, std::int64_t id, int offset);
bool updateSemitoneOffset (QuilloDatabase& database, std::int64_t id, int offset);
int getFileRating (const QuilloDatabase& database, std::int64_t id);
// In one transaction, up to three attempts; none after one that waited out another
// connection's write lock (QuilloDatabase::lastWriteWaitedOutLock then says so).
bool setFilesRating (QuilloDatabase& database, const std::vector<std::int64_t>& ids, int rating);
// Genre edits by hand: the list becomes "manual" (or "auto" once it is empty), so
// automatic genre writers leave it alone. The batch runs in its own transaction and
// answers the rows rewritten; the one-file forms open none.
int setFileGenreBatchAdd (QuilloDatabase& database, const std::vector<std::int64_t>& ids, const juce::String& genre);
// Removes the genre when the file has it, adds it otherwise.
bool setFileGenreManual (QuilloDatabase& database, std::int64_t id, const juce::String& genre);
bool clearFileGenreManual (QuilloDatabase& database, std::int64_t id);
bool updateTempo (QuilloDatabase& database, std::int64_t id, int tempo);
bool updateFilePathName (QuilloDatabase& database, std::int64_t id, const juce::String& newPath, const juce::String& newName);
bool updateFilePathsBatch (QuilloDatabase& database, const std::vector<PathUpdate>& updates);
// Runs sql (?1 = value, ?2 = id) for every id, 1000 ids per transaction: changed rows or -1.
int updateIdsChunked (QuilloDatabase& database, const char* sql, const std::vector<std::int64_t>& ids, int value);
// Moves the stored octave (limit 4) or semitone (limit 11) offset of each file by the
// one non-zero delta, clamped: rows whose value changed, or -1 (also unless exactly one
// delta is non-zero).
int shiftFilesTranspose (QuilloDatabase& database, const std::vector<std::int64_t>& ids, int octaveDelta, int semitoneDelta);
// Sets the octave or semitone offset to 0 where it is not: rows changed, or -1.
int resetFilesTranspose (QuilloDatabase& database, const std::vector<std::int64_t>& ids, bool octave);
// Removes the rows in one statement; false when it cannot run.
bool deleteMidiFilesByIds (QuilloDatabase& database, const std::vector<std::int64_t>& ids);
bool deleteMidiFilesByPath (QuilloDatabase& database, const juce::StringArray& paths);
bool rewriteGenreTag (QuilloDatabase& database, const juce::String& oldGenre, const juce::String& newGenre, const CancelQuery& cancel);
int backfillTimeSignatures (QuilloDatabase& database, const CancelQuery& cancel, const ProgressCallback& progress);
int backfillRhythmCodec (QuilloDatabase& database, const CancelQuery& cancel, const ProgressCallback& progress);
} // namespace RowWrites
