#pragma once

#include "library/records/BrowseQuery.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The canonical text of a file-list query: equal keys select the same files in the same
// order for the same library state, whatever the row window. The lookup key of the
// id-list cache; kept in memory only. `epoch` is the library change counter, so keys
// taken before and after a library change differ. Pure: any thread.
juce::String browseMatchKey (const LibraryBrowse::BrowseQuery& query, std::int64_t epoch);
