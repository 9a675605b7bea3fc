#pragma once

#include "library/records/BrowseQuery.h"
#include "library/browse/BrowseSqlParts.h"

#include <juce_core/juce_core.h>

#include <optional>

// The builder's inner steps, shared by its source files only. Pure functions on the
// caller's thread.
namespace BrowseSql
{
// The full-text match, the LIKE clause and patterns, and the search alternatives with
// their binds.
void prepareSearch (const LibraryBrowse::BrowseQuery& query, BrowseSqlParts& parts);

// The condition flags, the forms of the value lists, folder ids and path ranges.
void prepareFilters (const LibraryBrowse::BrowseQuery& query, const juce::StringArray& keyRootKeys,
                     const std::optional<juce::StringArray>& genreValues, const std::optional<juce::StringArray>& keyValues,
                     const std::optional<juce::StringArray>& typeValues, BrowseSqlParts& parts);

// How the query's genre is tested: an IN list of the stored lists that hold it, or the
// lists walked item by item when none (or too many) were passed.
void prepareGenreList (const std::optional<juce::StringArray>& genreListValues, BrowseSqlParts& parts);

// The search condition: the alternatives when there are any, else the search text.
juce::String searchCondition (const BrowseSqlParts& parts);

// " WHERE " and every condition joined by " AND ", or empty when there is none.
juce::String whereText (const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts);

// The type column filter selects "song".
bool typeFilterSelectsSong (const LibraryBrowse::BrowseQuery& query);
} // namespace BrowseSql
