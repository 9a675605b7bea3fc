#pragma once

#include "app/settings/FolderSelection.h"
#include "library/records/BrowseQuery.h"
#include "library/records/ParsedSearch.h"
#include "ui/session/ActiveCollection.h"

#include <cstdint>
#include <vector>

class FlexibleCollectionManager;

// Turns a browse tab's live source, search and sort into one file-list query. Pure
// functions of their inputs: they touch neither the library nor the window.
namespace quillo::ui
{
struct TempoBucket
{
    const char* label;
    int minBpm;
    int maxBpm;
};
inline constexpr TempoBucket kTempoBuckets[3] = { { NEEDS_TRANS ("Slow BPM (60-100)"), 60, 100 },
                                                  { NEEDS_TRANS ("Medium BPM (100-140)"), 100, 140 },
                                                  { NEEDS_TRANS ("High BPM (140+)"), 140, 999 } };

// What the query of a browse list is built from.
struct BrowseQueryInputs
{
    std::vector<ActiveCollection> collections;
    FolderSelection folders;
    juce::String search;
    int sortColumnId = 2;
    bool sortForwards = true;
    bool keyShowMajor = true;
    bool keyShowMinor = true;
    const FlexibleCollectionManager* smartCollections = nullptr; // must outlive the query
    std::int64_t nowMs = 0;
};

// Narrows the query by one collection; the last collection setting a field wins.
void applyOneCollectionToQuery (const ActiveCollection& collection, LibraryBrowse::BrowseQuery& query,
                                const BrowseQueryInputs& inputs);
LibraryBrowse::BrowseQuery buildListSortedQuery (const BrowseQueryInputs& inputs);
// Merges the parsed search text into the query.
void applySearchToQuery (const juce::String& searchText, LibraryBrowse::BrowseQuery& query);
// The tokens' texts joined by single spaces, quoted ones between double quotes.
juce::String serializeTokens (const std::vector<ParsedSearch::Token>& tokens);
// The query's sort order for a table column id.
int querySortForColumn (int columnId);
} // namespace quillo::ui
