/*
 * Answers browse queries with small SQL statements over midi_files, so that the code calling a
 * BrowseReader can be tested without the full filter logic. The window, id list and count reads
 * share one WHERE clause and one way of binding the text, which keeps their answers consistent.
 * Counters record reads, and plain fields supply the canned collection answers.
 */
#include "tests/library/browse/BrowseTestReader.h"

#include "library/db/LibraryConnection.h"

#include <algorithm>

namespace quillo::test
{
namespace
{
using LibraryBrowse::BrowseQuery;

// Never yields a row: it counts until interrupted.
const char* const endlessSql = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c WHERE x < 0 LIMIT 1";

// The tail may add ?2 and ?3, but ?1 is reserved for the pattern from bindText. SQL receives a
// single backslash as its escape character.
juce::String filteredSql (const char* columns, const char* tail)
{
    return juce::String ("SELECT ") + columns + " FROM midi_files WHERE file_name LIKE ?1 ESCAPE '\\' " + tail;
}

void bindText (LibraryStatement& statement, const BrowseQuery& query)
{
    // The backslash has to be doubled first, or the ones added for % and _ would be doubled too.
    // "100%" becomes "%100\%%", and an empty text becomes "%%", which matches any name.
    statement.bind (1, "%" + query.text.replace ("\\", "\\\\").replace ("%", "\\%").replace ("_", "\\_") + "%");
}

bool isSlow (const BrowseQuery& query)
{
    return query.text == BrowseTestReader::slowText;
}

// Relies on the column order id, file_name, file_path; both callers select exactly that. Other
// fields keep their defaults.
LibraryBrowse::BrowseRow rowOf (const LibraryStatement& statement)
{
    LibraryBrowse::BrowseRow row;
    row.id = statement.columnInt64 (0);
    row.fileName = statement.columnText (1);
    row.filePath = statement.columnText (2);
    return row;
}

void runEndless (LibraryConnection& db)
{
    LibraryStatement statement (db.connection(), endlessSql);
    statement.step();
}
} // namespace

BrowseReader::Rows BrowseTestReader::browseMidiFiles (LibraryConnection& db, const BrowseQuery& query, const LeadingIds*) const
{
    // Counted before the slow check, so a test can see that a read has begun while it is still
    // running.
    ++rowWindowReads;
    if (isSlow (query))
    {
        runEndless (db);
        return {};
    }
    LibraryStatement statement (db.connection(),
                                         filteredSql ("id, file_name, file_path", "ORDER BY file_name, id LIMIT ?2 OFFSET ?3").toRawUTF8());
    bindText (statement, query);
    statement.bind (2, query.limit);
    statement.bind (3, query.offset);
    Rows rows;
    while (statement.stepRow())
        rows.push_back (rowOf (statement));
    return rows;
}

std::vector<std::int64_t> BrowseTestReader::browseMidiFileIds (LibraryConnection& db, const BrowseQuery& query, const LeadingIds* leading) const
{
    ++idListReads;
    if (isSlow (query))
    {
        runEndless (db);
        return {};
    }
    LibraryStatement statement (db.connection(), filteredSql ("id", "ORDER BY file_name, id").toRawUTF8());
    bindText (statement, query);
    std::vector<std::int64_t> ids;
    while (statement.stepRow())
    {
        // The whole list so far is offered after each row, so a listener sees 1, then 2, then 3
        // ids.
        ids.push_back (statement.columnInt64 (0));
        if (leading != nullptr)
            leading->offer (ids);
    }
    return ids;
}

std::int64_t BrowseTestReader::getBrowseCount (LibraryConnection& db, const BrowseQuery& query) const
{
    LibraryStatement statement (db.connection(), filteredSql ("COUNT(*)", "").toRawUTF8());
    bindText (statement, query);
    return statement.stepRow() ? statement.columnInt64 (0) : 0;
}

std::int64_t BrowseTestReader::getBrowseRank (LibraryConnection& db, const BrowseQuery& query, std::int64_t fileId) const
{
    const auto ids = browseMidiFileIds (db, query);
    // Takes back the count made by the inner call, so rank lookups don't show up as id list reads.
    --idListReads;
    const auto found = std::find (ids.begin(), ids.end(), fileId);
    return found == ids.end() ? -1 : (std::int64_t) (found - ids.begin());
}

// nullopt stands for a failed read, unlike an empty result. Rows follow the order of ids; an
// unknown id is skipped, so the result can be shorter than the request.
std::optional<BrowseReader::Rows> BrowseTestReader::getBrowseRowsByIds (LibraryConnection& db, const std::vector<std::int64_t>& ids) const
{
    if (failRowsByIds.load())
        return std::nullopt;
    LibraryStatement statement (db.connection(), "SELECT id, file_name, file_path FROM midi_files WHERE id = ?1");
    Rows rows;
    for (const auto id : ids)
    {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        statement.resetAndClear();
        statement.bind (1, id);
        if (statement.stepRow())
            rows.push_back (rowOf (statement));
    }
    return rows;
}

std::int64_t BrowseTestReader::probeKeyFilterDensity (LibraryConnection&, const BrowseQuery&) const
{
    return -1;
}

std::int64_t BrowseTestReader::internCollectionKey (LibraryConnection&, const juce::String&) const
{
    return collectionRef;
}

juce::String BrowseTestReader::getCollectionMembershipToken (LibraryConnection&, std::int64_t) const
{
    return storedToken;
}

juce::String BrowseTestReader::flexibleCollectionFtsTermString (const FlexibleCollection&) const
{
    return {};
}

bool BrowseTestReader::isFlexibleCollectionSargableExcludeDrums (const FlexibleCollection&) const
{
    return false;
}
} // namespace quillo::test
