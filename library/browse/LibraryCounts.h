#pragma once

#include "library/records/CollectionCounts.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct FlexibleCollection;
class LibraryConnection;

// The library's counts for the sidebar and the tool program, and the library content sequence.
namespace LibraryCounts
{
using CollectionCounts = LibraryBrowse::CollectionCounts;
using FlexibleCountCallback = std::function<void (const juce::String& collectionId, int count)>;
using KeyRootModeCounts = LibraryBrowse::KeyRootModeCounts;

std::int64_t getLibraryContentSeq (const LibraryConnection& database);
bool bumpLibraryContentSeq (LibraryConnection& database);
// ok (when given) is false, and every count 0, when a statement failed or was interrupted.
CollectionCounts getCollectionCounts (const LibraryConnection& database, std::int64_t recentSince, bool* ok = nullptr);
// (genre, files) merged ignoring case, sorted by name ignoring case; empty, and ok
// false, when the statement failed or was interrupted.
std::vector<std::pair<juce::String, int>> getGenreCounts (const LibraryConnection& database, bool* ok = nullptr);

// Every collection by the cheapest way its rule allows. staleIds receives the collections
// that had an expected token but whose stored rows could not be used.
std::map<juce::String, int> computeFlexibleCounts (LibraryConnection& database, const std::vector<FlexibleCollection>& collections,
                                                   const std::map<juce::String, juce::String>& expectedTokens,
                                                   std::vector<juce::String>* staleIds,
                                                   const FlexibleCountCallback& onCount);

// Files per key root ("C" .. "B", always all twelve). With drums excluded, files
// classified as drums, in drum folders or under drum subfolders are not counted; ok is
// false (and every count 0) when that exclusion or the count itself could not run.
std::map<juce::String, KeyRootModeCounts> getKeyRootModeCounts (const LibraryConnection& database, bool excludeDrums, bool* ok);
int getMidiFileCount (const LibraryConnection& database);
} // namespace LibraryCounts
