/*
 * Wraps one prepared SQLite statement, which the object owns from prepare to finalize. A null
 * handle means that preparing failed or that the statement was moved away, and stepping it then
 * gives SQLITE_MISUSE. Callers bind, step, read columns while a row is current, and reset before
 * binding again. returnedRows follows the last step and is handed to SchemaReloadRetry, so each
 * reset has to clear it too.
 */
#include "library/db/QuilloDatabase.h"

#include "app/text/Utf8Text.h"
#include "library/db/SchemaReloadRetry.h"

#include <sqlite3.h>

QuilloDatabase::Statement::Statement (sqlite3* connection, const char* sql)
{
    if (connection == nullptr || sql == nullptr)
        return;
    // A failure is not reported from here: callers test the statement before using it and take the
    // message from the connection.
    if (SchemaReloadRetry::prepare (connection, sql, &handle, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (handle);
        handle = nullptr;
    }
}

QuilloDatabase::Statement::~Statement()
{
    if (handle != nullptr)
        sqlite3_finalize (handle);
}

// The source is left with a null handle, so only the new owner finalizes the statement.
QuilloDatabase::Statement::Statement (Statement&& other) noexcept
    : handle (std::exchange (other.handle, nullptr)), returnedRows (std::exchange (other.returnedRows, false))
{
}

QuilloDatabase::Statement& QuilloDatabase::Statement::operator= (Statement&& other) noexcept
{
    // Without this test, assigning a statement to itself would finalize the handle it is meant to
    // keep.
    if (this != &other)
    {
        if (handle != nullptr)
            sqlite3_finalize (handle);
        handle = std::exchange (other.handle, nullptr);
        returnedRows = std::exchange (other.returnedRows, false);
    }
    return *this;
}

int QuilloDatabase::Statement::step()
{
    if (handle == nullptr)
        return SQLITE_MISUSE;
    // Passes whether the step before this one gave a row. For a query with two rows the three
    // calls pass false, true and true, and the flag ends as false.
    const int rc = SchemaReloadRetry::step (handle, returnedRows);
    returnedRows = rc == SQLITE_ROW;
    return rc;
}

bool QuilloDatabase::Statement::stepRow()
{
    return step() == SQLITE_ROW;
}

bool QuilloDatabase::Statement::stepDone()
{
    // A statement that still delivers a row is not done, so this also returns false for a SELECT
    // that finds something.
    return step() == SQLITE_DONE;
}

void QuilloDatabase::Statement::reset()
{
    returnedRows = false;
    if (handle != nullptr)
        sqlite3_reset (handle);
}

void QuilloDatabase::Statement::resetAndClear()
{
    returnedRows = false;
    if (handle == nullptr)
        return;
    // A reset alone keeps the bound values; clearing sets them to NULL, so no value from the
    // previous run can slip into the next.
    sqlite3_reset (handle);
    sqlite3_clear_bindings (handle);
}

void QuilloDatabase::Statement::bindInteger (int index, std::int64_t value)
{
    sqlite3_bind_int64 (handle, index, (sqlite3_int64) value);
}

void QuilloDatabase::Statement::bind (int index, double value)
{
    sqlite3_bind_double (handle, index, value);
}

void QuilloDatabase::Statement::bind (int index, const juce::String& text)
{
    // TRANSIENT makes SQLite copy the text during the call, so a temporary string may be passed.
    sqlite3_bind_text (handle, index, text.toRawUTF8(), -1, SQLITE_TRANSIENT);
}

void QuilloDatabase::Statement::bindUncopied (int index, const juce::String& text)
{
    // STATIC makes SQLite keep the pointer itself, so the string must stay alive and unchanged
    // until the parameter is bound again or the statement is finalized.
    sqlite3_bind_text (handle, index, text.toRawUTF8(), -1, SQLITE_STATIC);
}

void QuilloDatabase::Statement::bindBlob (int index, const void* data, size_t size)
{
    // An empty blob is stored as NULL, not as a blob of length zero.
    if (data == nullptr || size == 0)
        sqlite3_bind_null (handle, index);
    else
        sqlite3_bind_blob64 (handle, index, data, (sqlite3_uint64) size, SQLITE_TRANSIENT);
}

void QuilloDatabase::Statement::bindNull (int index)
{
    sqlite3_bind_null (handle, index);
}

bool QuilloDatabase::Statement::isNull (int column) const
{
    return sqlite3_column_type (handle, column) == SQLITE_NULL;
}

int QuilloDatabase::Statement::columnInt (int column) const
{
    return sqlite3_column_int (handle, column);
}

std::int64_t QuilloDatabase::Statement::columnInt64 (int column) const
{
    return (std::int64_t) sqlite3_column_int64 (handle, column);
}

double QuilloDatabase::Statement::columnDouble (int column) const
{
    return sqlite3_column_double (handle, column);
}

juce::String QuilloDatabase::Statement::columnText (int column) const
{
    // As in argumentText, the text is fetched before its size. NULL and empty text look alike in
    // the result; isNull tells them apart.
    const auto* text = sqlite3_column_text (handle, column);
    const int bytes = sqlite3_column_bytes (handle, column);
    if (text == nullptr || bytes <= 0)
        return {};
    return quillo::text::decodeUtf8Replacing (text, (size_t) bytes);
}

const void* QuilloDatabase::Statement::columnBlob (int column) const
{
    // The memory belongs to SQLite and is valid only until the next step, reset or finalize.
    return sqlite3_column_blob (handle, column);
}

int QuilloDatabase::Statement::columnBytes (int column) const
{
    return sqlite3_column_bytes (handle, column);
}
