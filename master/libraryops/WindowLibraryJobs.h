#pragma once

#include "core/galaxy/GalaxySimilaritySearch.h"
#include "library/records/BrowseRow.h"
#include "library/records/DbImportResult.h"
#include "library/records/GalaxyLayoutPoint.h"
#include "library/records/LibraryStatisticsCounts.h"
#include "library/records/SimilarityMode.h"
#include "library/records/SuggestionRecord.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class LibraryConnectionSlot;
struct FlexibleCollection;

// The window's library jobs as they run on a worker: each opens a connection of its
// own to the library file, so it never shares the processor's. Any thread.
namespace quillo::master
{
struct SimilarSearchResult
{
    std::vector<LibraryBrowse::SuggestionRecord> duplicates, similar;
};

// Duplicates of the file, then (unless cancelled by then) the fingerprint search.
SimilarSearchResult runSimilarSearch (const juce::File& databaseFile, std::int64_t fileId, int mode, int strictness,
                                      const std::atomic<bool>& cancel);

// Both 0 when the library did not open.
struct SmartCollectionMatchCounts
{
    int matches = 0, total = 0;
};

// How many files the collection matches, with the watched drum folders as the library
// has them, and how many files there are.
SmartCollectionMatchCounts countSmartCollectionMatches (const juce::File& databaseFile, const FlexibleCollection& collection,
                                                        const std::atomic<bool>* cancel);

// One grid cell's suggestions asked of the library.
struct CellSuggestionQuery
{
    juce::String classification;
    int tempo = 0;
    juce::String key;
    std::int64_t seed = -1;
    std::vector<std::int64_t> excluded;
    bool fillFromMetadata = false;
    // Reorders the candidates on the worker (the grid's random rotation); may be empty.
    std::function<void (std::vector<LibraryBrowse::SuggestionRecord>&)> arrange;
};

// Each query's first 50 candidates, in the queries' order; none when the library did
// not open or the flag was raised between two queries.
std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>
    findCellSuggestions (const juce::File& databaseFile, const std::vector<CellSuggestionQuery>& queries, const std::atomic<bool>& stop);

// The job that stores a galaxy layout's earth grid positions, skipped when closing is
// raised before it starts.
std::function<void()> earthCoordsStoreJob (const juce::File& databaseFile, std::int64_t layoutVersion,
                                           std::vector<LibraryBrowse::EarthCoord> coords, int gridSize,
                                           std::shared_ptr<std::atomic<bool>> closing);

// The newest galaxy layout as the library holds it: every row with its metadata, the
// drum folders that classify them, and the layout's grid size.
struct GalaxyLayoutRows
{
    bool opened = false;
    std::vector<LibraryBrowse::GalaxyLayoutPoint> rows;
    std::int64_t layoutVersion = 0;
    int gridSize = 0;
    // The drum folders' paths, each ending in one "/".
    juce::StringArray drumPrefixes;
    // When the read began, in high-resolution milliseconds.
    double startMs = 0.0;
};

GalaxyLayoutRows readGalaxyLayout (const juce::File& databaseFile);

// Every stored galaxy vector of at least that quality, by file id, as the nearest-file
// search takes them, on the connection the
// similar reads keep (its cache warm from one read to the next); none when the library
// does not open.
using GalaxyVectors = GalaxySimilaritySearch::Candidates;
GalaxyVectors readAllGalaxyVectors (LibraryConnectionSlot& kept, int minQuality);

// The files per stored genre; none when the file is missing or does not open.
std::vector<std::pair<juce::String, int>> readGenreCounts (const juce::File& databaseFile);
// The library files under the folder; 0 when the file is missing or does not open.
int readFileCountUnderPath (const juce::File& databaseFile, const juce::String& folderPath);
// The folders holding most files of the genre, busiest first, at most maxCount; none when
// the file is missing or does not open.
std::vector<std::pair<juce::String, int>> readGenreFolderBreakdown (const juce::File& databaseFile, const juce::String& genre, int maxCount);

// The library's statistics; none when the file is missing (a connection would create
// it) or does not open.
std::optional<LibraryStatistics::Counts> readLibraryStatistics (const juce::File& databaseFile);

// The library files below each folder, for the paths the count reached before the
// library failed or the cancel; a missing file counts nothing (a connection would
// create it). The connection is registered, so a library swap closes it.
struct FolderFileCounts
{
    std::map<juce::String, int> counts;
    // How long the count took, in milliseconds.
    double elapsedMs = 0.0;
};
FolderFileCounts countFilesUnderPaths (const juce::File& databaseFile, const juce::StringArray& paths, const std::atomic<bool>& cancel);

// Rebuilds the collection's stored membership under the token; false when the file is
// missing, does not open, or the build failed or was cancelled. Registered as above.
bool buildCollectionMembership (const juce::File& databaseFile, std::int64_t ref, const FlexibleCollection& collection,
                                const juce::String& token, const std::atomic<bool>& cancel);

// How many of the files hold the octave (else the semitone) offset at the upper (else
// lower) limit; 0 when the file is missing or does not open.
int readFilesAtTransposeLimit (const juce::File& databaseFile, const std::vector<std::int64_t>& ids, bool octave, bool up);

// The library files under the folder (not its namesake siblings); none for an empty
// path, or when the file is missing or does not open.
std::vector<std::int64_t> readFileIdsUnderPath (const juce::File& databaseFile, const juce::String& folderPath);

// Replaces the target library file with a checked and upgraded copy of the source, on
// the calling worker, which it blocks; progress as it goes, cancel stops it.
LibraryBrowse::DbImportResult importLegacyLibrary (const juce::File& source, const juce::File& target,
                                                   const std::function<void (LibraryBrowse::DbImportProgress)>& progress,
                                                   std::atomic<bool>& cancel);

// The connection the similar reads keep from one to the next: the kept one while it is on
// the library file, else a new read-only one on it. Message thread.
std::shared_ptr<LibraryConnectionSlot> keepReadConnection (std::shared_ptr<LibraryConnectionSlot> kept, const juce::File& databaseFile);

// The list's Find Similar on a connection kept from search to search, where the search
// keeps the columns it reads until something is written: whether the source is still in
// the library, the nearest files by fingerprint, and how long the search took. Nothing
// found when the library does not open.
struct SimilarFilesFound
{
    bool sourceFound = false;
    std::vector<LibraryBrowse::SuggestionRecord> records;
    // The list rows of the source and the found files, read right after them on the same
    // connection, whose cache holds their pages (the search's time leaves them out).
    std::vector<LibraryBrowse::BrowseRow> rows;
    double elapsedMs = 0.0;
};
SimilarFilesFound findSimilarFiles (LibraryConnectionSlot& kept, std::int64_t fileId, int limit, LibraryBrowse::SimilarityMode mode);

// The list rows of the files in the ids' order, with the time taken in the log, on the
// kept connection; none when the library does not open.
std::vector<LibraryBrowse::BrowseRow> readBrowseRowsByIds (LibraryConnectionSlot& kept, const std::vector<std::int64_t>& ids);

// Reads the columns of the similarity search on the kept connection ahead of its first
// search (the library's open does, on a worker).
void readSimilarColumnsAhead (LibraryConnectionSlot& kept);
} // namespace quillo::master
