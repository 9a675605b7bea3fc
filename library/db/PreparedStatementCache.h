#pragma once

#include "library/db/LibraryStatement.h"

#include <memory>
#include <utility>
#include <vector>

// Statements of one connection prepared once and kept until it closes, for the writes
// that run once per file of a long job: preparing the scan's upsert again for every file
// cost more than running it. Keyed by the address of the SQL text, so the texts are
// string literals. The thread of the connection.
class PreparedStatementCache
{
public:
    // The statement, reset with its bindings cleared; null when the text does not prepare
    // (nothing is kept then, so a later call tries again).
    LibraryStatement* get (sqlite3* connection, const char* sql);
    // Finalizes every statement; before the connection closes.
    void clear() noexcept;

private:
    std::vector<std::pair<const char*, std::unique_ptr<LibraryStatement>>> statements;
};
