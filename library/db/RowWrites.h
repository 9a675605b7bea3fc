#pragma once

#include "library/records/PathUpdate.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class LibraryConnection;

// Row updates, genre edits and backfills of one connection.
namespace RowWrites
{
using CancelQuery = std::function<bool()>;
using PathUpdate = LibraryBrowse::PathUpdate;
using ProgressCallback = std::function<void (int done, int total)>;

// Every row with a path: (path, genre list, whether the list was chosen by hand).
void streamGenreRows (const LibraryConnection& database, const std::function<void (const juce::String& path, const juce::String& genres, bool manual)>& callback);

// Row updates and backfills. The *Stmt forms make one attempt: 1 changed, 0 no such
// row, -1 failed; the other forms retry after 25 and 50 ms.

int setFileRatingStmt (LibraryConnection& database, std::int64_t id, int rating);
int updatePlaybackTrackingStmt (LibraryConnection& database, std::int64_t id);
int updateDescriptionStmt (LibraryConnection& database, std::int64_t id, const juce::String& text);
int updateOctaveOffsetStmt (LibraryConnection& database, std::int64_t id, int offset);
int updateSemitoneOffsetStmt (LibraryConnection& database, std::int64_t id, int offset);
bool setFileRating (LibraryConnection& database, std::int64_t id, int rating);
bool updatePlaybackTracking (LibraryConnection& database, std::int64_t id);
bool updateDescription (LibraryConnection& database, std::int64_t id, const juce::String& text);
bool updateOctaveOffset (LibraryConnection& database, std::int64_t id, int offset);
bool updateSemitoneOffset (LibraryConnection& database, std::int64_t id, int offset);
int getFileRating (const LibraryConnection& database, std::int64_t id);
// In one transaction, up to three attempts; none after one that waited out another
// connection's write lock (QuilloDatabase::lastWriteWaitedOutLock then says so).
bool setFilesRating (LibraryConnection& database, const std::vector<std::int64_t>& ids, int rating);
// Genre edits by hand: the list becomes "manual" (or "auto" once it is empty), so
// automatic genre writers leave it alone. The batch runs in its own transaction and
// answers the rows rewritten; the one-file forms open none.
int setFileGenreBatchAdd (LibraryConnection& database, const std::vector<std::int64_t>& ids, const juce::String& genre);
// Removes the genre when the file has it, adds it otherwise.
bool setFileGenreManual (LibraryConnection& database, std::int64_t id, const juce::String& genre);
bool clearFileGenreManual (LibraryConnection& database, std::int64_t id);
bool updateTempo (LibraryConnection& database, std::int64_t id, int tempo);
bool updateFilePathName (LibraryConnection& database, std::int64_t id, const juce::String& newPath, const juce::String& newName);
bool updateFilePathsBatch (LibraryConnection& database, const std::vector<PathUpdate>& updates);
// Runs sql (?1 = value, ?2 = id) for every id, 1000 ids per transaction: changed rows or -1.
int updateIdsChunked (LibraryConnection& database, const char* sql, const std::vector<std::int64_t>& ids, int value);
// Moves the stored octave (limit 4) or semitone (limit 11) offset of each file by the
// one non-zero delta, clamped: rows whose value changed, or -1 (also unless exactly one
// delta is non-zero).
int shiftFilesTranspose (LibraryConnection& database, const std::vector<std::int64_t>& ids, int octaveDelta, int semitoneDelta);
// Sets the octave or semitone offset to 0 where it is not: rows changed, or -1.
int resetFilesTranspose (LibraryConnection& database, const std::vector<std::int64_t>& ids, bool octave);
// Removes the rows in one statement; false when it cannot run.
bool deleteMidiFilesByIds (LibraryConnection& database, const std::vector<std::int64_t>& ids);
bool deleteMidiFilesByPath (LibraryConnection& database, const juce::StringArray& paths);
bool rewriteGenreTag (LibraryConnection& database, const juce::String& oldGenre, const juce::String& newGenre, const CancelQuery& cancel);
int backfillTimeSignatures (LibraryConnection& database, const CancelQuery& cancel, const ProgressCallback& progress);
int backfillRhythmCodec (LibraryConnection& database, const CancelQuery& cancel, const ProgressCallback& progress);
} // namespace RowWrites
