/*
 * Compares the SQL that buildBrowseSql produces for small queries with the expected text; no
 * statement is run against a database. Each test fills a BrowseQuery, calls build() and looks at
 * the returned parts: the statement, the values kept for binding, and the flags that tell which
 * strategy was chosen. Most checks cut out the condition with whereOf(), while others look for the
 * join, the index hint or the order. Several tests change one field of the same query between
 * calls, so the earlier settings still apply in the later checks.
 */
#include "library/browse/BrowseSqlBuilder.h"

#include "core/collections/FlexibleCollection.h"
#include "library/records/ColumnFilterState.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using LibraryBrowse::BrowseQuery;

namespace
{
// Fixes the arguments these tests do not vary. The last two are swapped against the builder, which
// takes allowUnion before the roots.
BrowseSqlParts build (const BrowseQuery& query, const juce::String& select = "m.id", bool paged = false,
                      SearchMode mode = SearchMode::fullText, const juce::StringArray& keyRootKeys = {},
                      const juce::StringArray& roots = {}, bool allowUnion = false)
{
    return buildBrowseSql (query, select, paged, mode, keyRootKeys, std::nullopt, std::nullopt, std::nullopt, false, allowUnion, roots);
}

// Returns an empty string when there is no WHERE, and everything after it when no ORDER BY
// follows, as in a count. It cuts at the first WHERE, so it does not suit statements whose first
// WHERE is in a subquery.
juce::String whereOf (const juce::String& sql)
{
    return sql.fromFirstOccurrenceOf (" WHERE ", false, false).upToFirstOccurrenceOf (" ORDER BY ", false, false);
}
} // namespace

TEST (BrowseSqlBuilder, DefaultQueryHasNoConditionAndBindsNothing)
{
    const BrowseQuery query;
    const auto parts = build (query);
    EXPECT_EQ (parts.sql, "SELECT m.id FROM midi_files m ORDER BY m.file_name COLLATE NOCASE, m.id");
    // SQLite numbers parameters from 1, so a result of 1 means that none was used up. The null
    // statement is enough because this query has nothing to bind.
    EXPECT_EQ (bindBrowseSql (nullptr, query, parts), 1);
}

TEST (BrowseSqlBuilder, KeyRootWithoutMatchingKeysMatchesNothing)
{
    BrowseQuery query;
    query.keyRoot = "F#";
    // A root that no stored key matches must give a condition that is false for each row. Leaving
    // the condition out would list the whole library.
    EXPECT_EQ (whereOf (build (query).sql), "0");
    EXPECT_EQ (whereOf (build (query, "m.id", false, SearchMode::fullText, { "F# minor", "Gb" }).sql), "m.key IN (?,?)");

    juce::StringArray many;
    // For 901 keys the builder calls a function with two parameters instead of writing 901
    // placeholders into the IN list.
    for (int i = 0; i < 901; ++i)
        many.add ("F# " + juce::String (i));
    const auto byFunction = build (query, "m.id", false, SearchMode::fullText, many);
    EXPECT_TRUE (byFunction.keyRootByFunction);
    EXPECT_EQ (whereOf (byFunction.sql), "quillo_key_root_match(m.key, ?, ?) > 0");
}

TEST (BrowseSqlBuilder, NestedPathPrefixesCollapseIntoOneRange)
{
    BrowseQuery query;
    // The first two are the same folder, the third lies inside it and the blank one is dropped.
    // The character after the slash in ASCII is 0, so the range from "/a/" up to but not including
    // "/a0" holds what lies below the folder and leaves out a neighbour such as "/ab".
    query.pathPrefixes = { "/a", "/a/", "/a/b", " " };
    const auto parts = build (query);
    ASSERT_EQ (parts.pathRanges.size(), 1u);
    EXPECT_EQ (parts.pathRanges[0].lower, "/a/");
    EXPECT_EQ (parts.pathRanges[0].upper, "/a0");
    EXPECT_EQ (whereOf (parts.sql), "m.file_path >= ? AND m.file_path < ?");

    query.folderIds = { 7 };
    query.pathPrefixes = { "/a" };
    EXPECT_EQ (whereOf (build (query).sql), "(m.watched_folder_id = ? OR (m.file_path >= ? AND m.file_path < ?))");
    // The ids come back sorted and without the duplicate.
    query.folderIds = { 9, 7, 9 };
    EXPECT_EQ (build (query).folderIds, (std::vector<std::int64_t> { 7, 9 }));
}

TEST (BrowseSqlBuilder, RatingBoundsOfUnratedFiles)
{
    BrowseQuery query;
    // Zero is a real bound here, and COALESCE counts a missing rating as 0, so the range 0 to 0
    // finds unrated files.
    query.minRating = 0;
    query.maxRating = 0;
    EXPECT_EQ (whereOf (build (query).sql), "COALESCE(m.rating, 0) >= ? AND COALESCE(m.rating, 0) <= ?");
    // The maximum is still 0, so this pair could match no file; only the text of the condition
    // matters.
    query.minRating = 1;
    EXPECT_EQ (whereOf (build (query).sql), "m.rating > 0 AND COALESCE(m.rating, 0) >= ? AND COALESCE(m.rating, 0) <= ?");
}

TEST (BrowseSqlBuilder, SmartCollectionStrategies)
{
    // The hyphen keeps the word out of a full-text term, so the term stays empty and the matching
    // is left to the SQL function.
    FlexibleCollection hyphen ("c1", "C1", {}, { "hip-hop" });
    BrowseQuery query;
    query.flexibleCollection = &hyphen;
    auto parts = build (query);
    EXPECT_TRUE (parts.collectionTerm.isEmpty());
    EXPECT_EQ (whereOf (parts.sql), "quillo_collection_match(m.file_path, m.file_name, m.instruments_data, m.midi_classification) > 0");

    // The words are trimmed and lower-cased before they become prefix terms, so " Kick " turns
    // into kick*.
    FlexibleCollection terms ("c2", "C2", {}, { " Kick ", "snare" });
    query.flexibleCollection = &terms;
    parts = build (query);
    EXPECT_EQ (parts.collectionTerm, "{file_name instruments_data} : (kick* OR snare*)");
    EXPECT_EQ (whereOf (parts.sql), "m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?)");

    // The query holds a pointer to the collection, so the change is seen without setting it again.
    // The full-text match now only narrows the rows, and the function is applied on top.
    terms.excludeDrums = true;
    EXPECT_TRUE (build (query).sql.contains ("MATCH ?) AND quillo_collection_match("));

    FlexibleCollection drums ("drums", "Drums", {}, { "drum" });
    // The second folder lies inside the first, so one range is left to bind.
    drums.drumFolderPaths = { "/m/Drums", "/m/Drums/Kits" };
    query.flexibleCollection = &drums;
    parts = build (query);
    ASSERT_EQ (parts.drumFolderRanges.size(), 1u);
    EXPECT_EQ (whereOf (parts.sql),
               "(m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?) OR (m.file_path >= ? AND m.file_path < ?))");

    // Membership replaces the strategy of the collection, but only while a flexible collection is
    // set: without one, the same collectionRef adds no condition.
    query.collectionRef = 4;
    EXPECT_EQ (whereOf (build (query).sql), "EXISTS (SELECT 1 FROM collection_membership cm WHERE cm.collection_ref = ? AND cm.file_id = m.id)");
    query.flexibleCollection = nullptr;
    EXPECT_EQ (build (query).sql, "SELECT m.id FROM midi_files m ORDER BY m.file_name COLLATE NOCASE, m.id");
}

TEST (BrowseSqlBuilder, SongTypeFilterIsTheTokenTestOrTheSongRule)
{
    ColumnFilterState filters;
    // The token test puts semicolons around both the stored list and the wanted type after
    // removing spaces. A list "loop; song" becomes ";loop;song;" and contains ";song;", while
    // "songs" alone does not.
    filters.type.types = { "song" };
    BrowseQuery query;
    query.columnFilters = &filters;
    const auto parts = build (query, "COUNT(*)");
    EXPECT_FALSE (parts.typeFilterByInList);
    EXPECT_TRUE (parts.sql.contains (" FROM midi_files m LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id WHERE "));
    EXPECT_TRUE (whereOf (parts.sql).startsWith (
        "((instr(';' || COALESCE(replace(COALESCE(m.midi_classification, ''), ' ', ''), '') || ';', ';' || ? || ';') > 0) OR "
        "(COALESCE(m.track_count, 0) >= 3"));
    // A paged list needs the song rule's folder join, so it uses the simple statement.
    EXPECT_FALSE (build (query, "m.id", true).sql.contains ("FROM (\n"));
}

TEST (BrowseSqlBuilder, OnlyFreeWordsReachTheFullTextMatch)
{
    BrowseQuery query;
    // The key term is left out of the match, the bare word becomes a prefix and the quoted words
    // stay an exact phrase.
    query.text = "key:C bass \"deep sub\"";
    query.fileNameText = "kick";
    query.descText = "warm";
    auto parts = build (query);
    EXPECT_EQ (parts.fullTextMatch, "\"bass\"* \"deep sub\" file_name : \"kick\"* description : \"warm\"*");
    EXPECT_TRUE (parts.sql.contains (" JOIN midi_files_fts ON midi_files_fts.rowid = m.id WHERE midi_files_fts MATCH ?"));

    query.logic = 1;
    EXPECT_EQ (build (query).fullTextMatch, "\"bass\"* OR \"deep sub\" OR file_name : \"kick\"* OR description : \"warm\"*");

    parts = build (query, "m.id", false, SearchMode::like);
    // Each free word is tried against three columns and so needs its pattern three times, while
    // the name and description words need one each: 2 * 3 + 1 + 1 = 8.
    EXPECT_EQ (parts.likePatterns, (juce::StringArray { "%bass%", "%bass%", "%bass%", "%deep sub%", "%deep sub%", "%deep sub%", "%kick%", "%warm%" }));
    EXPECT_TRUE (parts.likeClause.endsWith (") OR (m.file_name LIKE ? ESCAPE '\\') OR (m.description LIKE ? ESCAPE '\\'))"));
    EXPECT_EQ (escapeLikeLiteral ("50%_a\\b"), "50\\%\\_a\\\\b");

    // The reset also clears the field texts and the OR logic. A text with only a key must not
    // bring in a full-text search.
    query = {};
    query.text = "key:C";
    EXPECT_FALSE (build (query).hasSearchText);
}

TEST (BrowseSqlBuilder, OrderFollowsTheSearchModeAndSort)
{
    BrowseQuery query;
    query.text = "kick";
    query.sortColumn = 2;
    query.sortAscending = false;
    // The first sort key is 0 for a known tempo and 1 for a missing or zero one, so files without
    // a tempo come last even in descending order.
    EXPECT_TRUE (build (query).sql.endsWith (
        " ORDER BY (m.tempo IS NULL OR m.tempo=0), m.tempo DESC, m.file_name COLLATE NOCASE, m.id"));

    query.sortColumn = 4;
    EXPECT_TRUE (build (query, "m.id", false, SearchMode::like).sql.endsWith (" ORDER BY m.file_name COLLATE NOCASE, m.id"));

    query.sortColumn = 0;
    auto parts = build (query);
    // FTS5 gives better matches a lower rank, so the order is ascending although sortAscending is
    // still false.
    EXPECT_TRUE (parts.ordersByRank);
    EXPECT_TRUE (parts.sql.startsWith ("SELECT m.id, midi_files_fts.rank AS search_rank FROM"));
    EXPECT_TRUE (parts.sql.endsWith (" ORDER BY search_rank ASC, m.file_name COLLATE NOCASE, m.id"));

    // The count is recognised in spite of the spaces and the small letters, and it needs neither
    // an order nor a rank column.
    parts = build (query, " count(*) ");
    EXPECT_FALSE (parts.sql.contains ("ORDER BY"));
    EXPECT_FALSE (parts.sql.contains ("search_rank"));
}

TEST (BrowseSqlBuilder, PagedListsCutThePageBeforeTheFolderJoin)
{
    BrowseQuery query;
    // LIMIT sits in the inner select, so only the rows of one page are joined to their folders.
    // The order is repeated outside, because a join does not promise to keep it.
    auto parts = build (query, "m.id, wf.is_drum", true);
    EXPECT_TRUE (parts.sql.contains (" FROM midi_files m INDEXED BY idx_midi_files_file_name  ORDER BY m.file_name COLLATE NOCASE, m.id LIMIT ? OFFSET ?"));
    EXPECT_TRUE (parts.sql.contains ("\n        ) m\n        LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id\n     ORDER BY "));

    // A filter removes the index hint, denseHint brings it back, and descending order removes it
    // again even with denseHint set.
    query.keyRoot = "C";
    EXPECT_FALSE (build (query, "m.id", true, SearchMode::fullText, { "C" }).sql.contains ("INDEXED BY"));
    query.denseHint = true;
    EXPECT_TRUE (build (query, "m.id", true, SearchMode::fullText, { "C" }).sql.contains ("INDEXED BY"));
    query.sortAscending = false;
    EXPECT_FALSE (build (query, "m.id", true, SearchMode::fullText, { "C" }).sql.contains ("INDEXED BY"));
}

TEST (BrowseSqlBuilder, UnionPlanOnlyForSeveralBareRanges)
{
    BrowseQuery query;
    query.folderIds = { 3 };
    query.pathPrefixes = { "/root/inside", "/elsewhere" };
    // One range lies inside the selected root, so one remains and the plan is not used.
    EXPECT_FALSE (build (query, "m.id", false, SearchMode::fullText, {}, { "/root" }, true).unionPlan);

    // The two ranges and the folder each get a branch. UNION ALL keeps duplicates, so a range
    // branch must leave out the rows of the selected folder; the IS NULL part keeps files without
    // a folder, for which NOT IN alone would not be true.
    query.pathPrefixes = { "/x", "/y" };
    auto parts = build (query, "m.id", false, SearchMode::fullText, {}, { "/root" }, true);
    ASSERT_TRUE (parts.unionPlan);
    EXPECT_EQ (parts.sql.upToFirstOccurrenceOf (" UNION ALL ", false, false),
               "SELECT m.id FROM (SELECT m.id, m.file_name, m.key, m.duration, m.tempo, m.track_count, m.rating, m.octave_offset,"
               " m.midi_classification, m.file_path, m.last_modified, m.genre, m.description, m.last_played, m.created_at,"
               " m.watched_folder_id, m.time_signature, m.note_count, m.semitone_offset FROM midi_files m WHERE m.file_path >= ?"
               " AND m.file_path < ? AND (m.watched_folder_id NOT IN (?) OR m.watched_folder_id IS NULL)");
    query.minTempo = 90;
    EXPECT_FALSE (build (query, "m.id", false, SearchMode::fullText, {}, { "/root" }, true).unionPlan);

    query = {};
    // No prefix contains another, since "/f1/" does not begin "/f10/", so all 199 ranges remain
    // and still get the plan. The folder id added below is one branch too many.
    for (int i = 0; i < 199; ++i)
        query.pathPrefixes.push_back ("/f" + juce::String (i));
    EXPECT_TRUE (build (query, "m.id", false, SearchMode::fullText, {}, {}, true).unionPlan);
    query.folderIds = { 1 };
    EXPECT_FALSE (build (query, "m.id", false, SearchMode::fullText, {}, { "/root" }, true).unionPlan);
}

TEST (BrowseSqlBuilder, AddsAWhereClauseBeforeTheOrder)
{
    BrowseSqlParts parts;
    parts.sql = "SELECT 1 FROM midi_files m ORDER BY m.id";
    // The first condition brings its own WHERE and the second is joined with AND. Both go in front
    // of the order, and a statement without one gets the condition at its end.
    addBrowseWhereClause (parts, "m.id = ?");
    EXPECT_EQ (parts.sql, "SELECT 1 FROM midi_files m WHERE m.id = ? ORDER BY m.id");
    addBrowseWhereClause (parts, "m.tempo > 0");
    EXPECT_EQ (parts.sql, "SELECT 1 FROM midi_files m WHERE m.id = ? AND m.tempo > 0 ORDER BY m.id");
    parts.sql = "SELECT COUNT(*) FROM midi_files m";
    addBrowseWhereClause (parts, "x");
    EXPECT_EQ (parts.sql, "SELECT COUNT(*) FROM midi_files m WHERE x");
}
