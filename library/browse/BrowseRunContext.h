#pragma once

#include "library/browse/BrowseSqlBuilder.h"
#include "library/db/LibraryStatement.h"
#include "library/records/LeadingIds.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct KeyFilterState;
class LibraryConnection;

// What every browse read shares around the SQL builder: the filter string lists, the
// browse row's columns and the full-text to LIKE retry. Used on the thread that owns the
// connection.
namespace BrowseRun
{
struct FilterLists
{
    juce::StringArray keyRootKeys;
    std::optional<juce::StringArray> genreValues;
    std::optional<juce::StringArray> genreListValues; // the stored lists holding the query's genre
    std::optional<juce::StringArray> keyValues;
    std::optional<juce::StringArray> typeValues;
};

// The lists of the query's key root and column filters, read afresh from the connection;
// keyListsOnly leaves out the genre and type lists (the density probe).
FilterLists filterListsFor (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, bool keyListsOnly = false);

BrowseSqlParts build (const LibraryBrowse::BrowseQuery& query, const juce::String& selectList, bool paged, SearchMode mode,
                      const FilterLists& lists, bool withoutOrderBy = false, bool allowUnionPlan = false,
                      const juce::StringArray& selectedRootPaths = {});

void logLine (const juce::String& line);

// The query's key column filter when it selects a root: what quillo_column_filter_key
// reads while the query runs.
const KeyFilterState* activeKeyFilterOf (const LibraryBrowse::BrowseQuery& query);

// The query searches text: one of its texts, or a word term among its alternatives. Only
// such a query is retried with LIKE.
bool hasTextSearch (const LibraryBrowse::BrowseQuery& query);

// Runs attempt (taking the SearchMode, returning success) in full-text mode and, when that
// failed and the query searches text, once more in LIKE mode after the retry line.
template <typename Attempt>
bool withLikeFallback (const LibraryBrowse::BrowseQuery& query, const char* retryLine, Attempt&& attempt)
{
    if (attempt (SearchMode::fullText))
        return true;
    if (! hasTextSearch (query))
        return false;
    logLine (retryLine);
    return attempt (SearchMode::like);
}

// The statement's full-text search is its only condition, so its result is the whole
// match: what the connection's ranked match lists answer.
bool searchIsOnlyCondition (const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts);

// The statement's only condition is its selected root folders (no path ranges): the
// query without its texts, as a search is narrowed.
bool foldersAreOnlyCondition (const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts);

// Runs the built statement and appends column 0 of every row as an id; on failure logs
// the prefix with the connection's error, empties the list and returns false.
bool readIds (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts,
              const char* prepareFailedPrefix, const char* stepFailedPrefix, std::vector<std::int64_t>& ids,
              const LeadingIds* leading = nullptr);

// One COUNT statement stepped once after bind; 0 when it cannot run.
int countOf (sqlite3* db, const char* sql, const std::function<void (LibraryStatement&)>& bind = {});
// The same, with no value when the statement fails or is interrupted.
std::optional<int> checkedCountOf (sqlite3* db, const char* sql, const std::function<void (LibraryStatement&)>& bind = {});

// The 19 columns of a browse row, in their fixed order (the drum-folder column needs wf).
const juce::String& browseRowSelectList();
LibraryBrowse::BrowseRow browseRowFrom (const LibraryStatement& statement);
} // namespace BrowseRun
