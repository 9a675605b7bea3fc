#include "library/db/EmptyIndexStatistics.h"

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <vector>

namespace EmptyIndexStatistics
{
namespace
{
juce::String quoted (const juce::String& name)
{
    return "\"" + name.replace ("\"", "\"\"") + "\"";
}

bool queryRow (sqlite3* db, const juce::String& sql, std::int64_t& value)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const bool row = sqlite3_step (statement) == SQLITE_ROW;
    if (row)
        value = sqlite3_column_int64 (statement, 0);
    sqlite3_finalize (statement);
    return row;
}
} // namespace

void fill (sqlite3* db)
{
    struct Index
    {
        juce::String name, table, condition;
    };
    std::vector<Index> missing;
    {
        // Partial indexes of analysed tables without a row of their own.
        sqlite3_stmt* list = nullptr;
        if (sqlite3_prepare_v2 (db,
                                "SELECT m.name, m.tbl_name, m.sql FROM sqlite_master m WHERE m.type = 'index' AND m.sql LIKE '% WHERE %'"
                                " AND EXISTS (SELECT 1 FROM sqlite_stat1 s WHERE s.tbl = m.tbl_name)"
                                " AND NOT EXISTS (SELECT 1 FROM sqlite_stat1 s WHERE s.tbl = m.tbl_name AND s.idx = m.name)",
                                -1, &list, nullptr)
            != SQLITE_OK)
            return; // no statistics table: nothing was analysed
        while (sqlite3_step (list) == SQLITE_ROW)
        {
            const juce::String sql (juce::CharPointer_UTF8 ((const char*) sqlite3_column_text (list, 2)));
            missing.push_back ({ juce::CharPointer_UTF8 ((const char*) sqlite3_column_text (list, 0)),
                                 juce::CharPointer_UTF8 ((const char*) sqlite3_column_text (list, 1)),
                                 sql.fromLastOccurrenceOf (" WHERE ", false, true) });
        }
        sqlite3_finalize (list);
    }
    for (const auto& index : missing)
    {
        std::int64_t hasEntries = 1, keyColumns = 0;
        if (! queryRow (db, "SELECT EXISTS (SELECT 1 FROM " + quoted (index.table) + " WHERE " + index.condition + ")", hasEntries)
            || hasEntries != 0
            || ! queryRow (db, "SELECT COUNT(*) FROM pragma_index_info(" + quoted (index.name).replace ("\"", "'") + ")", keyColumns))
            continue;
        juce::String stat ("1");
        for (std::int64_t i = 0; i < keyColumns; ++i)
            stat << " 1";
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2 (db, "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?1, ?2, ?3)", -1, &insert, nullptr) != SQLITE_OK)
            return;
        sqlite3_bind_text (insert, 1, index.table.toRawUTF8(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text (insert, 2, index.name.toRawUTF8(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text (insert, 3, stat.toRawUTF8(), -1, SQLITE_TRANSIENT);
        sqlite3_step (insert);
        sqlite3_finalize (insert);
    }
}
} // namespace EmptyIndexStatistics
