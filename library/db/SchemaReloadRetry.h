#pragma once

struct sqlite3;
struct sqlite3_stmt;

// SQLite can fail a statement once while it reloads a schema another connection has just
// changed: the full-text table's constructor reads its own tables during the reload, and
// a second change landing meanwhile leaves the reload without the tables the statement
// names ("no such table", "vtable constructor failed"). Tried again, the statement finds
// the new schema whole; a table that is really missing fails every time. Every
// statement of the library goes through these two. The thread of the connection.
namespace SchemaReloadRetry
{
// sqlite3_prepare_v2 of the first statement of `sql`, tried again after such a failure.
int prepare (sqlite3* connection, const char* sql, sqlite3_stmt** statement, const char** tail);
// sqlite3_step, tried again after such a failure of a statement that had not begun
// returning rows (so nothing of it ran).
int step (sqlite3_stmt* statement, bool returnedRows);
} // namespace SchemaReloadRetry
