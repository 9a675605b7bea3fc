/*
 * Wraps a prepared SQLite statement so that its handle has one owner that finalizes it, and holds
 * a read transaction open for a scope. A caller tests the object for null, binds parameters
 * counted from 1, steps, and reads columns counted from 0 while the last step gave a row. A reset
 * must come before the next bind, since SQLite refuses to bind on a statement under way. Preparing
 * and stepping go through SchemaReloadRetry.
 */
#include "library/db/LibraryStatement.h"

#include "app/text/Utf8Text.h"
#include "library/db/SchemaReloadRetry.h"

#include <sqlite3.h>

LibraryStatement::LibraryStatement (sqlite3* connection, const char* sql)
{
    if (connection == nullptr || sql == nullptr)
        return;
    if (SchemaReloadRetry::prepare (connection, sql, &handle, nullptr) != SQLITE_OK)
    {
        // A null handle is what operator bool tests and what step turns into SQLITE_MISUSE.
        sqlite3_finalize (handle);
        handle = nullptr;
    }
}

LibraryStatement::~LibraryStatement()
{
    if (handle != nullptr)
        sqlite3_finalize (handle);
}

LibraryStatement::LibraryStatement (LibraryStatement&& other) noexcept
    : handle (std::exchange (other.handle, nullptr)), returnedRows (std::exchange (other.returnedRows, false))
{
}

LibraryStatement& LibraryStatement::operator= (LibraryStatement&& other) noexcept
{
    // Moving onto itself would finalize the statement and then keep its dead handle.
    if (this != &other)
    {
        if (handle != nullptr)
            sqlite3_finalize (handle);
        handle = std::exchange (other.handle, nullptr);
        returnedRows = std::exchange (other.returnedRows, false);
    }
    return *this;
}

int LibraryStatement::step()
{
    if (handle == nullptr)
        return SQLITE_MISUSE;
    // The retry helper is told whether the previous step gave a row, so the flag is renewed after
    // each step and cleared by both resets.
    const int rc = SchemaReloadRetry::step (handle, returnedRows);
    returnedRows = rc == SQLITE_ROW;
    return rc;
}

bool LibraryStatement::stepRow()
{
    return step() == SQLITE_ROW;
}

bool LibraryStatement::stepDone()
{
    return step() == SQLITE_DONE;
}

void LibraryStatement::reset()
{
    returnedRows = false;
    if (handle != nullptr)
        sqlite3_reset (handle);
}

void LibraryStatement::resetAndClear()
{
    returnedRows = false;
    if (handle == nullptr)
        return;
    // A reset alone keeps the bound values, so a parameter left unbound for the next row would
    // carry the old one.
    sqlite3_reset (handle);
    sqlite3_clear_bindings (handle);
}

void LibraryStatement::bindInteger (int index, std::int64_t value)
{
    sqlite3_bind_int64 (handle, index, (sqlite3_int64) value);
}

void LibraryStatement::bind (int index, double value)
{
    sqlite3_bind_double (handle, index, value);
}

void LibraryStatement::bind (int index, const juce::String& text)
{
    sqlite3_bind_text (handle, index, text.toRawUTF8(), -1, SQLITE_TRANSIENT);
}

void LibraryStatement::bindUncopied (int index, const juce::String& text)
{
    sqlite3_bind_text (handle, index, text.toRawUTF8(), -1, SQLITE_STATIC);
}

void LibraryStatement::bindBlob (int index, const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        sqlite3_bind_null (handle, index);
    else
        sqlite3_bind_blob64 (handle, index, data, (sqlite3_uint64) size, SQLITE_TRANSIENT);
}

void LibraryStatement::bindNull (int index)
{
    sqlite3_bind_null (handle, index);
}

bool LibraryStatement::isNull (int column) const
{
    // Test before reading the column as another type: a conversion leaves the reported type
    // undefined.
    return sqlite3_column_type (handle, column) == SQLITE_NULL;
}

int LibraryStatement::columnInt (int column) const
{
    return sqlite3_column_int (handle, column);
}

std::int64_t LibraryStatement::columnInt64 (int column) const
{
    return (std::int64_t) sqlite3_column_int64 (handle, column);
}

double LibraryStatement::columnDouble (int column) const
{
    return sqlite3_column_double (handle, column);
}

juce::String LibraryStatement::columnText (int column) const
{
    return columnTextOf (handle, column);
}

juce::String columnTextOf (sqlite3_stmt* statement, int column)
{
    // Text first, then bytes: the first call may convert the value to UTF-8, and the count must be
    // of that form.
    const auto* text = sqlite3_column_text (statement, column);
    const int bytes = sqlite3_column_bytes (statement, column);
    if (text == nullptr || bytes <= 0)
        return {};
    return quillo::text::decodeUtf8Replacing (text, (size_t) bytes);
}

const void* LibraryStatement::columnBlob (int column) const
{
    return sqlite3_column_blob (handle, column);
}

int LibraryStatement::columnBytes (int column) const
{
    return sqlite3_column_bytes (handle, column);
}

LibrarySharedRead::LibrarySharedRead (sqlite3* db) : connection (db), own (db != nullptr && sqlite3_get_autocommit (db) != 0)
{
    // Autocommit off means a caller's transaction is open: it is joined, and its end is left to
    // that caller. A plain BEGIN takes no snapshot yet; the first read does.
    began = db != nullptr && (! own || sqlite3_exec (connection, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK);
}

LibrarySharedRead::~LibrarySharedRead()
{
    if (own && began)
        sqlite3_exec (connection, "COMMIT", nullptr, nullptr, nullptr);
}
