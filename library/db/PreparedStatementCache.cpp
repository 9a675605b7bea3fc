/*
 * Prepares each SQL text on first use and hands the same statement out afterwards, creating the
 * cache itself only when a connection first asks for one.
 */
#include "library/db/PreparedStatementCache.h"

#include "library/db/LibraryConnection.h"

LibraryStatement* PreparedStatementCache::get (sqlite3* connection, const char* sql)
{
    for (auto& [text, statement] : statements)
        if (text == sql)
        {
            statement->resetAndClear();
            return statement.get();
        }

    auto statement = std::make_unique<LibraryStatement> (connection, sql);
    if (! *statement)
        return nullptr;
    statements.emplace_back (sql, std::move (statement));
    // The statement lives in its own allocation, so this pointer survives growth of the vector,
    // but not clear().
    return statements.back().second.get();
}

void PreparedStatementCache::clear() noexcept
{
    statements.clear();
}

LibraryStatement* LibraryConnection::reusableStatement (const char* sql) const
{
    if (db == nullptr)
        return nullptr;
    if (statementCache == nullptr)
        statementCache = std::make_unique<PreparedStatementCache>();
    return statementCache->get (db, sql);
}
