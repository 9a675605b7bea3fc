/*
 * Turns a file-list request into one SQL text in one of three shapes: a UNION ALL over path
 * ranges, a page cut over ids and then filled with rows, or a plain SELECT. buildBrowseSql first
 * has the BrowseSql helpers fill a BrowseSqlParts, then picks the shape from the flags in it, and
 * the statement writers read the same object. Those steps depend on each other, so their order
 * matters. Two more functions add a condition to a finished text by searching it for WHERE and
 * ORDER BY.
 */
#include "library/browse/BrowseSqlBuilder.h"

#include "library/browse/BrowseSqlConditions.h"

#include <cstring>

namespace
{
using LibraryBrowse::BrowseQuery;

// At most this many branches in a UNION ALL plan.
constexpr size_t maxUnionBranches = 199;

// pagedSubqueryStatement spells out the same 19 columns. A column newly needed by an outer select
// list has to go into both lists.
const char* const rowColumns = "m.id, m.file_name, m.key, m.duration, m.tempo, m.track_count, m.rating, m.octave_offset,"
                               " m.midi_classification, m.file_path, m.last_modified, m.genre, m.description, m.last_played,"
                               " m.created_at, m.watched_folder_id, m.time_signature, m.note_count, m.semitone_offset";
const char* const rankColumn = ", midi_files_fts.rank AS search_rank";
const char* const folderJoin = " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id";
const char* const ftsJoin = " JOIN midi_files_fts ON midi_files_fts.rowid = m.id";

juce::String orderExpression (const BrowseQuery& query, const BrowseSqlParts& parts)
{
    // A LIKE search ignores the chosen column and direction. Every order built here ends in m.id,
    // so files that tie on all else keep one fixed order from page to page.
    if (parts.searchMode == SearchMode::like && parts.searchTextInUse)
        return "m.file_name COLLATE NOCASE, m.id";
    if (parts.ordersByRank)
        return "search_rank ASC, m.file_name COLLATE NOCASE, m.id";

    const juce::String direction = query.sortAscending ? "" : " DESC";
    // Files without a value come after all others in both directions.
    auto byColumn = [&direction] (const char* column, const char* empty) {
        // For key, descending, this gives (m.key IS NULL OR m.key=''), m.key COLLATE NOCASE DESC,
        // m.file_name COLLATE NOCASE, m.id. The first term is 0 for a file with a value and 1
        // without, and it does not take the direction.
        return juce::String ("(m.") + column + " IS NULL OR m." + column + "=" + empty + "), m." + column
               + (juce::String (column) == "key" ? " COLLATE NOCASE" : "") + direction + ", m.file_name COLLATE NOCASE, m.id";
    };
    switch (query.sortColumn)
    {
        case 1:  return byColumn ("key", "''");
        case 2:  return byColumn ("tempo", "0");
        case 3:  return byColumn ("duration", "0");
        case 4:  return byColumn ("rating", "0");
        default: return "m.file_name COLLATE NOCASE" + direction + ", m.id";
    }
}

bool hasNumericNarrowing (const BrowseSqlParts& parts)
{
    return parts.hasMinTempo || parts.hasMaxTempo || parts.hasTempoRanges || parts.hasMinRating || parts.hasMaxRating
           || parts.hasTempoFilter || parts.hasTracksFilter || parts.hasDurationFilter || parts.hasRatingFilter;
}

// An unfiltered list, or one filtered by a condition known to match many files, walks the
// file-name index in order and stops after the page.
bool usesFileNameIndex (const BrowseQuery& query, const BrowseSqlParts& parts)
{
    if (query.sortColumn != 0 || ! query.sortAscending || query.minRating > 0)
        return false;
    if (parts.hasRecent || parts.hasSearchText || parts.hasSearchTerms || parts.hasGenre || parts.hasKeyFilter || parts.hasGenreFilter
        || parts.hasTypeFilter || parts.hasTimeSignatureFilter)
        return false;
    if ((parts.hasKey || parts.hasKeyRoot) && (! query.denseHint || parts.keyRootByFunction))
        return false;
    if ((parts.hasFolderIds || parts.hasPathRanges)
        && (! query.denseHint || parts.hasKey || parts.hasKeyRoot || parts.hasSmartCollection || hasNumericNarrowing (parts)))
        return false;
    // An empty collectionTerm means collectionStrategyOf chose membership rows or the rule alone,
    // and then the hint is refused even for a dense list.
    if (parts.hasSmartCollection && (! query.denseHint || parts.collectionTerm.isEmpty() || hasNumericNarrowing (parts)))
        return false;
    return true;
}

// unionStatement writes no condition but the folder ones, so chooseUnionPlan has to learn of all
// others through this test. A new filter left out here would vanish from the list without an
// error.
bool hasAnyConditionButFolders (const BrowseQuery& query, const BrowseSqlParts& parts)
{
    return parts.hasSearchText || parts.hasSearchTerms || parts.hasKey || parts.hasKeyRoot || parts.hasGenre || parts.hasRecent
           || parts.hasSmartCollection || query.collectionRef >= 0 || hasNumericNarrowing (parts) || parts.hasKeyFilter
           || parts.hasGenreFilter || parts.hasTypeFilter || parts.hasTimeSignatureFilter;
}

// The UNION ALL plan states each path range as a branch of its own; ranges inside a
// selected root folder are dropped, since the folder's branch lists their files.
bool chooseUnionPlan (const BrowseQuery& query, const juce::StringArray& selectedRootPaths, BrowseSqlParts& parts)
{
    if (parts.pathRanges.size() < 2 || hasAnyConditionButFolders (query, parts))
        return false;

    std::vector<juce::String> rootLowers;
    for (const auto& root : selectedRootPaths)
        if (root.trim().isNotEmpty())
            rootLowers.push_back (folderPathPrefixUtf8 (root.trim()));

    std::vector<PathRange> remaining;
    for (const auto& range : parts.pathRanges)
    {
        const bool insideRoot = std::any_of (rootLowers.begin(), rootLowers.end(),
                                             [&range] (const juce::String& root) { return range.lower.startsWith (root); });
        if (! insideRoot)
            remaining.push_back (range);
    }
    const size_t branches = remaining.size() + (parts.folderIds.empty() ? 0 : 1);
    if (remaining.size() < 2 || branches > maxUnionBranches)
        return false;
    // Only an accepted plan replaces the ranges. After a refusal the full list must remain, since
    // folderCondition writes a placeholder pair for each range.
    parts.pathRanges = std::move (remaining);
    return true;
}

// UNION ALL keeps duplicates, so the branches must not share a file: the range branches leave out
// rows of the selected folder ids, which the last branch lists. Placeholders run range by range
// (lower, upper, then the ids), then the ids once more, then the paging pair. With 2 ranges and 3
// ids that is 2 * 5 + 3 = 13 before paging.
juce::String unionStatement (const juce::String& selectList, bool paged, bool withoutOrderBy, const juce::String& order,
                             const BrowseSqlParts& parts)
{
    const auto ids = parameterList (parts.folderIds.size());
    juce::StringArray branches;
    for (size_t i = 0; i < parts.pathRanges.size(); ++i)
    {
        auto branch = juce::String ("SELECT ") + rowColumns + " FROM midi_files m WHERE m.file_path >= ? AND m.file_path < ?";
        // NOT IN gives NULL, not true, for a NULL folder id, so files without a folder need the
        // second test to be listed.
        if (! parts.folderIds.empty())
            branch << " AND (m.watched_folder_id NOT IN (" << ids << ") OR m.watched_folder_id IS NULL)";
        branches.add (branch);
    }
    if (! parts.folderIds.empty())
        branches.add (juce::String ("SELECT ") + rowColumns + " FROM midi_files m WHERE m.watched_folder_id IN (" + ids + ")");

    auto sql = "SELECT " + selectList + " FROM (" + branches.joinIntoString (" UNION ALL ") + ") m";
    if (paged)
        sql << folderJoin;
    if (! withoutOrderBy)
        sql << " ORDER BY " << order;
    if (paged)
        sql << " LIMIT ? OFFSET ?";
    return sql;
}

// The page is cut over ids and sort keys only, so the sort never carries whole rows; the
// full rows of the page are read afterwards by id.
juce::String pagedSubqueryStatement (const juce::String& selectList, const juce::String& where, const juce::String& order,
                                     bool indexHint, const BrowseSqlParts& parts)
{
    auto sql = "SELECT " + selectList + "\n        FROM (\n          SELECT m.id, m.file_name, m.key, m.duration, m.tempo, m.track_count, m.rating,\n"
                                        "                 m.octave_offset, m.midi_classification, m.file_path, m.last_modified,\n"
                                        "                 m.genre, m.description, m.last_played, m.created_at, m.watched_folder_id,\n"
                                        "                 m.time_signature, m.note_count, m.semitone_offset";
    if (parts.ordersByRank)
        sql << ", page.search_rank";
    sql << "\n          FROM (SELECT m.id AS page_id";
    if (parts.ordersByRank)
        sql << rankColumn;
    // INDEXED BY is a demand, not a wish: SQLite refuses to prepare the statement if the index is
    // missing or cannot be used.
    sql << " FROM midi_files m" << (indexHint ? " INDEXED BY idx_midi_files_file_name" : "") << " ";
    if (parts.searchMode == SearchMode::fullText && parts.searchTextInUse)
        sql << ftsJoin;
    // LIMIT sits beside the WHERE and ORDER BY, so the page is cut from the filtered, sorted list.
    // This level has no wf join, so the where text must not name wf.
    sql << where << " ORDER BY " << order << " LIMIT ? OFFSET ?";
    // SQLite keeps the table order of a CROSS JOIN, so the page's ids drive the loop and each full
    // row is one lookup by id.
    sql << ") page CROSS JOIN midi_files m ON m.id = page.page_id";
    sql << "\n        ) m\n        LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id\n    ";
    // The joins promise no order, so the page is sorted again with the same text; search_rank is
    // carried outwards for this.
    sql << " ORDER BY " << order;
    return sql;
}

juce::String simpleStatement (const juce::String& selectList, bool paged, bool withoutOrderBy, const juce::String& where,
                              const juce::String& order, const BrowseSqlParts& parts)
{
    const bool isCount = selectList.trim().equalsIgnoreCase ("COUNT(*)");
    auto sql = "SELECT " + selectList;
    if (parts.ordersByRank && ! isCount)
        sql << rankColumn;
    sql << " FROM midi_files m";
    // The select list may need the folder too (the drum-folder column of a browse row).
    if (where.contains ("wf.") || selectList.contains ("wf."))
        sql << folderJoin;
    if (parts.searchMode == SearchMode::fullText && parts.searchTextInUse)
        sql << ftsJoin;
    sql << where;
    if (! withoutOrderBy && ! isCount)
        sql << " ORDER BY " << order;
    if (paged)
        sql << " LIMIT ? OFFSET ?";
    return sql;
}
} // namespace

BrowseSqlParts buildBrowseSql (const BrowseQuery& query, const juce::String& selectList, bool paged, SearchMode mode,
                               const juce::StringArray& keyRootKeys, const std::optional<juce::StringArray>& genreValues,
                               const std::optional<juce::StringArray>& keyValues, const std::optional<juce::StringArray>& typeValues,
                               bool withoutOrderBy, bool allowUnionPlan, const juce::StringArray& selectedRootPaths,
                               const std::optional<juce::StringArray>& genreListValues)
{
    BrowseSqlParts parts;
    parts.searchMode = mode;
    BrowseSql::prepareSearch (query, parts);
    BrowseSql::prepareFilters (query, keyRootKeys, genreValues, keyValues, typeValues, parts);
    // Reads hasGenre, so it has to follow prepareFilters.
    BrowseSql::prepareGenreList (genreListValues, parts);
    // Without an ORDER BY nothing orders by rank, so the rank need not be computed.
    parts.ordersByRank = mode == SearchMode::fullText && ! withoutOrderBy && ranksByRelevance (query);
    // Needs the flags and ranges set above and may shorten parts.pathRanges, so it runs before any
    // SQL text is written.
    parts.unionPlan = allowUnionPlan && chooseUnionPlan (query, selectedRootPaths, parts);

    const auto order = orderExpression (query, parts);
    // The "song" type goes to simpleStatement even when paged, because that one adds the folder
    // join when the condition names wf.
    if (parts.unionPlan)
        parts.sql = unionStatement (selectList, paged, withoutOrderBy, order, parts);
    else if (paged && ! BrowseSql::typeFilterSelectsSong (query))
        parts.sql = pagedSubqueryStatement (selectList, BrowseSql::whereText (query, parts), order, usesFileNameIndex (query, parts), parts);
    else
        parts.sql = simpleStatement (selectList, paged, withoutOrderBy, BrowseSql::whereText (query, parts), order, parts);
    return parts;
}

void addBrowseWhereClause (BrowseSqlParts& parts, const juce::String& condition)
{
    // In a paged subquery statement the first ORDER BY is the inner one, so the condition narrows
    // the list before the LIMIT. It goes in as written, so a top-level OR in it needs its own
    // parentheses.
    const int orderAt = parts.sql.indexOf (" ORDER BY ");
    auto head = orderAt >= 0 ? parts.sql.substring (0, orderAt) : parts.sql;
    const auto tail = orderAt >= 0 ? parts.sql.substring (orderAt) : juce::String();
    head << (head.contains (" WHERE ") ? " AND " : " WHERE ") << condition;
    parts.sql = head + tail;
}

void addBrowseWhereClauseFirst (BrowseSqlParts& parts, const juce::String& condition)
{
    // With WHERE a AND b ORDER BY x and the condition c, the result is WHERE c AND (a AND b) ORDER
    // BY x. The parentheses hold the old conditions together whatever operators they contain.
    constexpr const char* where = " WHERE ";
    const int at = parts.sql.indexOf (where);
    if (at < 0)
        return addBrowseWhereClause (parts, condition);
    const int rest = at + (int) std::strlen (where);
    const int orderAt = parts.sql.indexOf (rest, " ORDER BY ");
    const int end = orderAt >= 0 ? orderAt : parts.sql.length();
    parts.sql = parts.sql.substring (0, rest) + condition + " AND (" + parts.sql.substring (rest, end) + ")" + parts.sql.substring (end);
}
