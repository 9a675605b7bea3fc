#pragma once

#include "library/records/BrowseQuery.h"

#include <cstdint>
#include <optional>

class BrowseReader;
class LibraryConnection;

// Capped counts that tell the read side's planner whether a row-window query matches at
// least 20,000 files. At most one probe runs, the first that applies: smart collection,
// key, folder. Worker thread, on the caller's connection.
namespace BrowseDensityProbe
{
constexpr int denseCount = 20000;

// The hint, or nothing when no probe applies to the query.
std::optional<bool> run (LibraryConnection& db, const BrowseReader& reader, const LibraryBrowse::BrowseQuery& query);
// How many rows the full-text index gives for the term text, counting at most 20001;
// -1 on failure (logged).
std::int64_t countFullTextMatches (LibraryConnection& db, const juce::String& termText);
} // namespace BrowseDensityProbe
