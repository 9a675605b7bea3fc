#pragma once

#include "library/records/BrowseRow.h"
#include "library/records/ColumnFilterState.h"

#include <juce_core/juce_core.h>

#include <set>

// The column filters tested on rows held in memory (similarity and random-set lists
// fetched by id); agrees with the browse SQL. Pure functions: any thread.
struct ColumnFilterEngine
{
    // The filters are tried in column order and the first failure decides.
    static bool passesAllColumnFilters (const LibraryBrowse::BrowseRow& row, const ColumnFilterState& filters);
    static bool matchesTimeSignatureFilter (const LibraryBrowse::BrowseRow& row, const TimeSignatureFilterState& filter);

    // One element of the ';'-separated genre list, trimmed, equals one of the names,
    // trimmed, ignoring ASCII case: the SQL genre filter's test as well.
    static bool genreListHasAny (const juce::String& genreList, const std::set<juce::String>& genres);
};
