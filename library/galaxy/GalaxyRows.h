#pragma once

#include "core/galaxy/GalaxySimilaritySearch.h"
#include "library/records/GalaxyFingerprint.h"
#include "library/records/GalaxyLayoutPoint.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class LibraryConnection;

// Fingerprints, galaxy vectors and stored layouts of one connection.
namespace GalaxyRows
{
using EarthCoord = LibraryBrowse::EarthCoord;
using GalaxyAnchor = LibraryBrowse::GalaxyAnchor;
using GalaxyFingerprint = LibraryBrowse::GalaxyFingerprint;
using GalaxyLayoutMeta = LibraryBrowse::GalaxyLayoutMeta;
using GalaxyLayoutPoint = LibraryBrowse::GalaxyLayoutPoint;
using GalaxyVectorRecord = LibraryBrowse::GalaxyVectorRecord;

// storedRhythmOnsets: the onsets already in their zlib form (made on the caller's
// thread), or null to encode them here. likelyNew as for storeGalaxyVector.
bool storeFingerprint (LibraryConnection& database, const GalaxyFingerprint& fingerprint, const juce::MemoryBlock* storedRhythmOnsets = nullptr,
                       bool likelyNew = false);
// likelyNew: the file's row was just added, so a plain insert is tried first (cheaper);
// the stored vector is the same either way.
bool storeGalaxyVector (LibraryConnection& database, const GalaxyVectorRecord& record, bool likelyNew = false);
std::vector<std::pair<std::int64_t, std::vector<float>>> getAllGalaxyVectors (const LibraryConnection& database, int minQuality);
// The same vectors, as the nearest-file search takes them, read through a map of the file.
GalaxySimilaritySearch::Candidates getGalaxySimilarityCandidates (LibraryConnection& database, int minQuality);
int getGalaxyVectorCount (const LibraryConnection& database, int minQuality);
std::vector<std::int64_t> getGalaxyVectorFileIds (const LibraryConnection& database, int minQuality);
bool hasStaleGalaxyRows (const LibraryConnection& database, int currentVersion);
bool storeGalaxyLayoutBatch (LibraryConnection& database, const std::vector<GalaxyLayoutPoint>& points);
std::int64_t getGalaxyLayoutVersion (const LibraryConnection& database);
// Every row of the newest layout with its file's library facts, through the first
// statement form the schema prepares. complete (when given) is false when no form
// prepared or a step failed part-way: the rows are then not the whole layout.
std::vector<GalaxyLayoutPoint> getGalaxyLayoutWithMetadata (const LibraryConnection& database, bool* complete = nullptr);
// The stored grid size of a layout version (negative: the newest meta row); 0 when none.
int getEarthGridSize (const LibraryConnection& database, std::int64_t layoutVersion);
// Grid-view positions (file id, x, y) of a layout version and its grid size, in one
// transaction: all or nothing, so false (rolled back) unless the version's one meta row
// took the grid size. Ids absent from the version change nothing.
bool storeEarthCoordsBatch (LibraryConnection& database, std::int64_t layoutVersion, const std::vector<EarthCoord>& coords, int gridSize);
std::int64_t reserveGalaxyLayoutVersion (LibraryConnection& database); // 0 on failure
std::vector<std::int64_t> getGalaxyLayoutFileIds (const LibraryConnection& database, std::int64_t layoutVersion); // negative: newest
bool clearGalaxyLayout (LibraryConnection& database, std::int64_t layoutVersion);
bool deleteGalaxyLayoutPoints (LibraryConnection& database, std::int64_t layoutVersion, const std::vector<std::int64_t>& fileIds);
std::vector<std::int64_t> deleteParentlessGalaxyVectors (LibraryConnection& database, const std::vector<std::int64_t>& fileIds);
juce::String getLatestGalaxyLayoutMethod (const LibraryConnection& database);
std::vector<GalaxyAnchor> getAnchorVectorsWithPositions (const LibraryConnection& database, std::int64_t layoutVersion, int minQuality);
bool storeGalaxyLayoutMeta (LibraryConnection& database, const GalaxyLayoutMeta& meta);
// The largest stored layout version below the given one; 0 when there is none.
std::int64_t getGalaxyLayoutVersionBelow (const LibraryConnection& database, std::int64_t layoutVersion);
} // namespace GalaxyRows
