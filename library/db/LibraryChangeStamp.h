#pragma once

#include <cstdint>

struct sqlite3;

// What one connection can tell of the library's state: the file's data version (it moves
// with every commit of another connection or process) and the connection's own change
// total. Two equal known stamps of one connection mean that nothing was written between
// them. The thread of the connection.
struct LibraryChangeStamp
{
    std::int64_t dataVersion = -1;
    std::int64_t changes = -1;

    // Unknown when the data version cannot be read.
    static LibraryChangeStamp of (sqlite3* connection);

    bool isKnown() const noexcept { return dataVersion >= 0; }
    bool operator== (const LibraryChangeStamp& other) const noexcept
    {
        return dataVersion == other.dataVersion && changes == other.changes;
    }
    bool operator!= (const LibraryChangeStamp& other) const noexcept { return ! (*this == other); }
};
