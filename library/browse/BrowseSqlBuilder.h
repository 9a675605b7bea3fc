#pragma once

#include "library/records/BrowseQuery.h"
#include "library/browse/BrowseSqlParts.h"

#include <juce_core/juce_core.h>

#include <optional>

struct sqlite3_stmt;

// The one way a file-list request becomes SQL: every browse read (pages, id lists,
// counts, the density probe, ranks, collection members) builds its statement here and
// binds it with bindBrowseSql. No value is ever spliced into the text. Pure functions on
// the caller's thread.

// The filter lists come from the connection beforehand: keyRootKeys (stored keys with the
// query's key root), genreValues, keyValues and typeValues (stored texts passing that
// column filter; no list when it was not asked for, or the type set holds "song").
// genreListValues are the stored genre lists holding the query's genre (no list: the lists
// are walked item by item in SQL). selectedRootPaths are the folder paths of the query's folder ids, passed only by callers
// that allow the UNION ALL plan.
BrowseSqlParts buildBrowseSql (const LibraryBrowse::BrowseQuery& query, const juce::String& selectList, bool paged, SearchMode mode,
                               const juce::StringArray& keyRootKeys, const std::optional<juce::StringArray>& genreValues,
                               const std::optional<juce::StringArray>& keyValues, const std::optional<juce::StringArray>& typeValues,
                               bool withoutOrderBy, bool allowUnionPlan, const juce::StringArray& selectedRootPaths,
                               const std::optional<juce::StringArray>& genreListValues = std::nullopt);

// A full-text read of the query lists its hits by their search rank, best first: it
// searches free words, has no search alternatives and sorts by name (either direction).
bool ranksByRelevance (const LibraryBrowse::BrowseQuery& query);

// Binds every parameter except the paging pair, from firstIndex on, and returns the next
// free index.
int bindBrowseSql (sqlite3_stmt* statement, const LibraryBrowse::BrowseQuery& query, const BrowseSqlParts& parts, int firstIndex = 1);

// Adds one more AND condition to the statement's WHERE, before its ORDER BY.
void addBrowseWhereClause (BrowseSqlParts& parts, const juce::String& condition);

// Puts a condition ahead of the WHERE's others, so SQLite tests it first; its parameters
// come before theirs. Only for a statement without a union plan.
void addBrowseWhereClauseFirst (BrowseSqlParts& parts, const juce::String& condition);
