/*
 * Finds where one file stands in a browse list, as a zero-based position, without reading the list
 * itself. It first reads the file's own sort values through the query's filters, then counts the
 * filtered rows that sort ahead of them, so the first row gives 0. The condition text and the
 * values bound to it come from separate functions, which must agree on the number and order of
 * placeholders. A ranked search with no other condition can be answered from the connection's kept
 * id list instead. The result -1 stands both for a file outside the list and for a failed read.
 */
#include "library/browse/BrowseReads.h"
#include "library/db/LibraryConnection.h"

#include "library/browse/BrowseRunContext.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{
using BrowseRun::logLine;

// The target row's sort values, read from the target statement.
struct Target
{
    juce::String fileName;
    std::int64_t id = 0;
    bool valueIsNull = false;
    bool valueIsEmpty = false; // NULL, an empty key or a numeric 0: sorts after all others
    juce::String keyText;
    std::int64_t integer = 0;
    double real = 0.0;
    double rank = 0.0;
};

// The numbers 1 to 4 are also the positions of these columns in the target statement's select
// list, which readTarget relies on. A null result means the order is by rank or by file name.
const char* sortColumnOf (int sort)
{
    switch (sort)
    {
        case 1:  return "m.key";
        case 2:  return "m.tempo";
        case 3:  return "m.duration";
        case 4:  return "m.rating";
        default: return nullptr;
    }
}

// Takes three values: the file name twice, then the id. Rows with equal names fall back to the
// lower id in both directions, so no two rows share a position.
juce::String nameTieBreak (bool ascending)
{
    return juce::String (ascending ? "(m.file_name COLLATE NOCASE < ? COLLATE NOCASE)" : "(m.file_name COLLATE NOCASE > ? COLLATE NOCASE)")
           + "\n            OR (m.file_name COLLATE NOCASE = ? COLLATE NOCASE AND m.id < ?)";
}

// Compares rows within the target's own group, empty or not. SQLite sorts NULL below other values:
// ascending, nothing precedes a NULL target, hence the constant 0, and a NULL row precedes a row
// holding 0; descending, the non-NULL rows come first. The text for a NULL target has no
// placeholder, and bindBeforeValues skips the value to match.
juce::String valueBeforeSql (const juce::String& c, bool text, bool ascending, bool targetNull)
{
    if (targetNull)
        return ascending ? "0" : "(" + c + " IS NOT NULL)";
    if (text)
        return ascending ? "(" + c + " IS NULL OR " + c + " COLLATE NOCASE < ? COLLATE NOCASE)" : "(" + c + " COLLATE NOCASE > ? COLLATE NOCASE)";
    return ascending ? "(" + c + " IS NULL OR " + c + " < ?)" : "(" + c + " > ?)";
}

juce::String valueEqualSql (const juce::String& c, bool text, bool targetNull)
{
    // In SQL a comparison with NULL using "=" is never true, so a NULL target needs its own test
    // to find its equals.
    if (targetNull)
        return "(" + c + " IS NULL)";
    return text ? "(" + c + " COLLATE NOCASE = ? COLLATE NOCASE)" : "(" + c + " = ?)";
}

// The rows that sort strictly ahead of the target under the query's order; mirrors the
// builder's ORDER BY, empty values last in both directions.
juce::String beforeCondition (const LibraryBrowse::BrowseQuery& query, bool byRank, const Target& target)
{
    if (const char* column = sortColumnOf (query.sortColumn))
    {
        const juce::String c = column;
        const bool text = query.sortColumn == 1;
        const auto empty = "(" + c + " IS NULL OR " + c + "=" + (text ? "''" : "0") + ")";
        // Ascending by tempo with a target of 120, the flag is 0. The first part then adds
        // nothing, a row at 90 counts through the second, and a row at 120 with an earlier name
        // counts through the third. A row at 0 has flag 1 and is left out, although 0 is less than
        // 120. The name tie-break stays ascending even when the column sorts descending.
        return "(" + empty + " < ? OR (" + empty + " = ? AND " + valueBeforeSql (c, text, query.sortAscending, target.valueIsNull) + ") OR ("
               + empty + " = ? AND " + valueEqualSql (c, text, target.valueIsNull) + " AND (" + nameTieBreak (true) + ")))";
    }
    // A better full-text match has the lower rank, so smaller values are ahead.
    if (byRank)
        return "((midi_files_fts.rank < ?) OR (midi_files_fts.rank = ? AND (" + nameTieBreak (true) + ")))";
    return nameTieBreak (query.sortAscending);
}

void bindTargetValue (LibraryStatement& statement, int index, int sort, const Target& target)
{
    // The duration is bound as a real number: cut to an integer, a target of 2.5 would become 2
    // and a row at 2.2 would no longer count as ahead of it.
    if (sort == 1)
        statement.bind (index, target.keyText);
    else if (sort == 3)
        statement.bind (index, target.real);
    else
        statement.bind (index, target.integer);
}

void bindBeforeValues (LibraryStatement& statement, int index, const LibraryBrowse::BrowseQuery& query, bool byRank,
                      const Target& target)
{
    // Follows the placeholders of beforeCondition from left to right. A column sort takes eight
    // values, or six when the target is NULL; a ranked order takes five and a file name order
    // three.
    if (sortColumnOf (query.sortColumn) != nullptr)
    {
        const int flag = target.valueIsEmpty ? 1 : 0;
        statement.bind (index++, flag);
        statement.bind (index++, flag);
        if (! target.valueIsNull)
            bindTargetValue (statement, index++, query.sortColumn, target);
        statement.bind (index++, flag);
        if (! target.valueIsNull)
            bindTargetValue (statement, index++, query.sortColumn, target);
    }
    else if (byRank)
    {
        statement.bind (index++, target.rank);
        statement.bind (index++, target.rank);
    }
    statement.bind (index++, target.fileName);
    statement.bind (index++, target.fileName);
    statement.bind (index, target.id);
}

Target readTarget (const LibraryStatement& statement, int sort, bool byRank)
{
    Target target;
    target.fileName = statement.columnText (0);
    target.id = statement.columnInt64 (5);
    if (byRank)
        target.rank = statement.columnDouble (6);
    // The sort number doubles as the column index here, so the select list in getBrowseRank cannot
    // be reordered on its own.
    const int column = sort >= 1 && sort <= 4 ? sort : 0;
    if (column == 0)
        return target;
    target.valueIsNull = statement.isNull (column);
    target.keyText = statement.columnText (1);
    target.integer = statement.columnInt64 (column);
    target.real = statement.columnDouble (3);
    const bool zero = sort == 1 ? target.keyText.isEmpty() : sort == 3 ? target.real == 0.0 : target.integer == 0;
    target.valueIsEmpty = target.valueIsNull || zero;
    return target;
}
} // namespace

std::int64_t BrowseReads::getBrowseRank (const LibraryConnection& database, const BrowseQuery& query, std::int64_t fileId)
{
    if (fileId < 1 || database.connection() == nullptr)
        return -1;
    // Declared ahead of both statements, so it is destroyed after them and stays in place while
    // they run.
    const LibraryConnection::ScopedBrowseSlots slots (database, query.flexibleCollection, BrowseRun::activeKeyFilterOf (query));
    const auto lists = BrowseRun::filterListsFor (database, query);

    auto targetParts = BrowseRun::build (query, "m.file_name, m.key, m.tempo, m.duration, m.rating, m.id", false, SearchMode::fullText, lists);
    // The builder's own decision, so the rank follows the order the lists use.
    const bool byRank = targetParts.ordersByRank;
    // The added placeholder takes the index that bindBrowseSql returns, after the query's own
    // values. With the filters still in force, a file that they exclude gives no row.
    addBrowseWhereClause (targetParts, "m.id = ?");

    // A bare ranked search finds the file in the connection's kept ranked list, when it has one.
    if (byRank)
    {
        const auto idParts = BrowseRun::build (query, "m.id", false, SearchMode::fullText, lists);
        if (BrowseRun::searchIsOnlyCondition (query, idParts))
            if (const auto kept = keptRankedMatchIds (database, idParts.fullTextMatch))
            {
                // The kept list is in ranked order, so the distance from its start is already the
                // answer.
                const auto found = std::find (kept->begin(), kept->end(), fileId);
                return found == kept->end() ? -1 : (std::int64_t) (found - kept->begin());
            }
    }

    Target target;
    {
        LibraryStatement statement (database.connection(), targetParts.sql.toRawUTF8());
        if (! statement)
        {
            logLine ("DB browse rank target prepare failed: " + database.lastError());
            return -1;
        }
        statement.bind (bindBrowseSql (statement.get(), query, targetParts), fileId);
        const int rc = statement.step();
        // No row is an ordinary answer, the file is not in this list, and so it is not logged.
        if (rc == SQLITE_DONE)
            return -1;
        if (rc != SQLITE_ROW)
        {
            logLine ("DB browse rank target step failed: " + database.lastError());
            return -1;
        }
        target = readTarget (statement, query.sortColumn, byRank);
    }

    // Built from the same query and lists as the target statement, so both see the same filters.
    // The count of rows ahead equals the zero-based position: three rows ahead give 3.
    auto countParts = BrowseRun::build (query, "COUNT(*)", false, SearchMode::fullText, lists);
    addBrowseWhereClause (countParts, "(" + beforeCondition (query, byRank, target) + ")");
    LibraryStatement statement (database.connection(), countParts.sql.toRawUTF8());
    if (! statement)
    {
        logLine ("DB browse rank count prepare failed: " + database.lastError());
        return -1;
    }
    bindBeforeValues (statement, bindBrowseSql (statement.get(), query, countParts), query, byRank, target);
    const int rc = statement.step();
    if (rc == SQLITE_ROW)
        return statement.columnInt64 (0);
    if (rc != SQLITE_DONE)
        logLine ("DB browse rank count step failed: " + database.lastError());
    return -1;
}
