#pragma once

#include "library/db/LibraryChangeStamp.h"
#include "library/records/GalaxyFingerprint.h"
#include "library/records/RecordDeclarations.h"
#include "library/records/SimilarityMode.h"
#include "library/records/SuggestionRecord.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class MetadataNearness;
class LibraryConnection;

// Similar files, cell suggestions and random picks: reads on the connection's thread.
namespace SimilarFileReads
{
using DuplicateStrictness = LibraryBrowse::DuplicateStrictness;
using GalaxyFingerprint = LibraryBrowse::GalaxyFingerprint;
using SimilarityMode = LibraryBrowse::SimilarityMode;
using SuggestionRecord = LibraryBrowse::SuggestionRecord;

std::vector<SuggestionRecord> findSimilarByMetadata (const LibraryConnection& database, std::int64_t fileId, int limit);
// The columns the metadata distance reads, read ahead on another connection so that the
// first search after opening reads none. The mark is taken on this connection's thread
// before the read begins (unknown inside a transaction); the read runs on the reading
// connection's thread (null when it fails); this connection adopts the columns on its
// thread only when nothing was written since the mark. True when it adopted them.
LibraryChangeStamp markForMetadataReadAhead (const LibraryConnection& database);
std::shared_ptr<MetadataNearness> readMetadataAhead (const LibraryConnection& database);
bool adoptMetadataReadAhead (const LibraryConnection& database, MetadataNearness& readAhead, const LibraryChangeStamp& mark);
// Most similar first, with the score members filled.
std::vector<SuggestionRecord> findSimilarWithFingerprints (const LibraryConnection& database, std::int64_t fileId, int limit, SimilarityMode mode);
// Other files with the file's note count and duration (within 0.01), by file name:
// of the same size (SameSize and any other value), of a size within 2 %, or of the
// same size and key. Empty when the file is not in the library.
std::vector<SuggestionRecord> findContentDuplicates (const LibraryConnection& database, std::int64_t fileId, int limit, DuplicateStrictness strictness);
std::unique_ptr<GalaxyFingerprint> getFingerprint (const LibraryConnection& database, std::int64_t fileId);
std::vector<SuggestionRecord> findSuggestionsForCell (const LibraryConnection& database, const juce::String& rowType, int tempo, const juce::String& key,
                                                      std::int64_t sourceFileId, int limit,
                                                      const std::vector<std::int64_t>& excludedIds, bool fillFromMetadata);
// A key of the library, each file's key equally likely.
juce::String getRandomKeyWeighted (const LibraryConnection& database);
std::vector<std::int64_t> getRandomDrumIds (const LibraryConnection& database, int count, const std::vector<std::int64_t>& excludedIds);
} // namespace SimilarFileReads
