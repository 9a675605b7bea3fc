#pragma once

#include "library/db/LibraryChangeStamp.h"
#include "library/db/QuilloDatabase.h"
#include "library/records/GalaxyFingerprint.h"
#include "library/records/SimilarityMode.h"
#include "library/records/SuggestionRecord.h"

// Similar files, cell suggestions and random picks: reads on the connection's thread.
namespace SimilarFileReads
{
using DuplicateStrictness = QuilloDatabase::DuplicateStrictness;
using GalaxyFingerprint = QuilloDatabase::GalaxyFingerprint;
using SimilarityMode = QuilloDatabase::SimilarityMode;
using SuggestionRecord = QuilloDatabase::SuggestionRecord;

std::vector<SuggestionRecord> findSimilarByMetadata (const QuilloDatabase& database, std::int64_t fileId, int limit);
// The columns the metadata distance reads, read ahead on another connection so that the
// first search after opening reads none. The mark is taken on this connection's thread
// before the read begins (unknown inside a transaction); the read runs on the reading
// connection's thread (null when it fails); this connection adopts the columns on its
// thread only when nothing was written since the mark. True when it adopted them.
LibraryChangeStamp markForMetadataReadAhead (const QuilloDatabase& database);
std::shared_ptr<MetadataNearness> readMetadataAhead (const QuilloDatabase& database);
bool adoptMetadataReadAhead (const QuilloDatabase& database, MetadataNearness& readAhead, const LibraryChangeStamp& mark);
// Most similar first, with the score members filled.
std::vector<SuggestionRecord> findSimilarWithFingerprints (const QuilloDatabase& database, std::int64_t fileId, int limit, SimilarityMode mode);
// Other files with the file's note count and duration (within 0.01), by file name:
// of the same size (SameSize and any other value), of a size within 2 %, or of the
// same size and key. Empty when the file is not in the library.
std::vector<SuggestionRecord> findContentDuplicates (const QuilloDatabase& database, std::int64_t fileId, int limit, DuplicateStrictness strictness);
std::unique_ptr<GalaxyFingerprint> getFingerprint (const QuilloDatabase& database, std::int64_t fileId);
std::vector<SuggestionRecord> findSuggestionsForCell (const QuilloDatabase& database, const juce::String& rowType, int tempo, const juce::String& key,
                                                      std::int64_t sourceFileId, int limit,
                                                      const std::vector<std::int64_t>& excludedIds, bool fillFromMetadata);
// A key of the library, each file's key equally likely.
juce::String getRandomKeyWeighted (const QuilloDatabase& database);
std::vector<std::int64_t> getRandomDrumIds (const QuilloDatabase& database, int count, const std::vector<std::int64_t>& excludedIds);
} // namespace SimilarFileReads
