#include "library/db/EmptyIndexStatistics.h"

#include "app/text/Utf8Text.h"
#include "library/db/LibraryStatement.h"

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <optional>
#include <vector>

namespace EmptyIndexStatistics
{
namespace
{
juce::String quoted (const juce::String& name)
{
    return "\"" + name.replace ("\"", "\"\"") + "\"";
}

// A name from the schema as text, or nothing when its bytes are not UTF-8: such an
// index cannot be named back to the library.
std::optional<juce::String> schemaName (const LibraryStatement& statement, int column)
{
    const auto* bytes = sqlite3_column_text (statement.get(), column);
    const auto size = (size_t) sqlite3_column_bytes (statement.get(), column);
    if (bytes == nullptr || size == 0 || ! quillo::text::isValidUtf8 (bytes, size))
        return std::nullopt;
    return statement.columnText (column);
}

bool hasRow (sqlite3* db, const juce::String& table, const juce::String& index)
{
    LibraryStatement query (db, "SELECT 1 FROM sqlite_stat1 WHERE tbl = ?1 AND idx = ?2");
    query.bind (1, table);
    query.bind (2, index);
    return query && query.stepRow();
}
} // namespace

void fill (sqlite3* db)
{
    struct Index
    {
        juce::String name, table;
    };
    std::vector<Index> missing;
    {
        // Partial indexes of analysed tables without a row of their own, as the index
        // list tells them; the stored text of an index is never read, let alone run.
        LibraryStatement list (db, "SELECT m.name, m.tbl_name FROM sqlite_master m JOIN pragma_index_list(m.tbl_name) l ON l.name = m.name"
                                   " WHERE m.type = 'index' AND l.partial = 1"
                                   " AND EXISTS (SELECT 1 FROM sqlite_stat1 s WHERE s.tbl = m.tbl_name)"
                                   " AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 s WHERE s.tbl = m.tbl_name AND s.idx = m.name)");
        if (! list)
            return; // no statistics table: nothing was analysed
        while (list.stepRow())
        {
            const auto name = schemaName (list, 0);
            const auto table = schemaName (list, 1);
            if (name && table)
                missing.push_back ({ *name, *table });
        }
    }
    for (const auto& index : missing)
    {
        // ANALYZE of the one index walks its entries, never its condition, and writes
        // its row unless it has none: a row still missing afterwards means an empty index.
        if (sqlite3_exec (db, ("ANALYZE main." + quoted (index.name)).toRawUTF8(), nullptr, nullptr, nullptr) != SQLITE_OK
            || hasRow (db, index.table, index.name))
            continue;
        LibraryStatement keyColumns (db, "SELECT COUNT(*) FROM pragma_index_info(?1)");
        keyColumns.bind (1, index.name);
        if (! keyColumns || ! keyColumns.stepRow())
            continue;
        juce::String stat ("1");
        for (std::int64_t i = 0; i < keyColumns.columnInt64 (0); ++i)
            stat << " 1";
        LibraryStatement insert (db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?1, ?2, ?3)");
        if (! insert)
            return;
        insert.bind (1, index.table);
        insert.bind (2, index.name);
        insert.bind (3, stat);
        insert.step();
    }
}
} // namespace EmptyIndexStatistics
