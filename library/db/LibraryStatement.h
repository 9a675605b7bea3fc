#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, finalized when it goes. Null when the connection is null or
// the text does not prepare. Used on the thread of the connection it came from.
class LibraryStatement
{
public:
    LibraryStatement (sqlite3* connection, const char* sql);
    ~LibraryStatement();
    LibraryStatement (LibraryStatement&& other) noexcept;
    LibraryStatement& operator= (LibraryStatement&& other) noexcept;
    LibraryStatement (const LibraryStatement&) = delete;
    LibraryStatement& operator= (const LibraryStatement&) = delete;

    explicit operator bool() const noexcept { return handle != nullptr; }
    sqlite3_stmt* get() const noexcept { return handle; }

    // SQLite's result code of one step.
    int step();
    bool stepRow();  // true when the step yielded a row
    bool stepDone(); // true when the step finished (SQLITE_DONE)
    void reset();
    void resetAndClear(); // reset and clear the bindings, before the next row of a batch

    // Every integer type binds as a 64-bit integer, so no call is ambiguous.
    template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    void bind (int index, Integer value)
    {
        bindInteger (index, (std::int64_t) value);
    }
    void bind (int index, double value);
    void bind (int index, const juce::String& text); // copied by SQLite
    // Not copied: the caller keeps the text alive and unchanged until the statement is
    // reset or bound again (a write of many rows, each bound and stepped at once).
    void bindUncopied (int index, const juce::String& text);
    void bindBlob (int index, const void* data, size_t size); // NULL when size is 0
    void bindNull (int index);

    bool isNull (int column) const;
    int columnInt (int column) const;
    std::int64_t columnInt64 (int column) const;
    double columnDouble (int column) const;
    juce::String columnText (int column) const; // NULL and empty read as ""
    const void* columnBlob (int column) const;
    int columnBytes (int column) const;

private:
    void bindInteger (int index, std::int64_t value);

    sqlite3_stmt* handle = nullptr;
    bool returnedRows = false; // since the last reset
};

// A text column of the statement's current row through the replacing decoder, as
// columnText reads it: bytes that are not UTF-8 never reach a juce::String unchecked.
juce::String columnTextOf (sqlite3_stmt* statement, int column);

// One read transaction for the reads of its scope, so they see one state of the
// library; inside a caller's transaction, that one.
class LibrarySharedRead
{
public:
    explicit LibrarySharedRead (sqlite3* connection);
    ~LibrarySharedRead();
    LibrarySharedRead (const LibrarySharedRead&) = delete;
    LibrarySharedRead& operator= (const LibrarySharedRead&) = delete;
    bool ok() const noexcept { return began; }

private:
    sqlite3* connection;
    bool own, began = false;
};
