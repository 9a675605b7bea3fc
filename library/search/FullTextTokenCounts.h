#pragma once

#include "library/search/FullTextRank.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

struct sqlite3;

// Every row's token count (its tokens in all columns together), read from the full-text
// index's stored column sizes and decoded as FTS5 decodes them. The thread of the connection.
namespace FullTextTokenCounts
{
using TokenCounts = std::shared_ptr<FullTextRank::TokenCountParts>;

constexpr std::int64_t lowestId = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t highestId = std::numeric_limits<std::int64_t>::max();

// Installs the counts' read (an aggregate over the counts' table) on a connection; false
// when that failed.
bool install (sqlite3* connection);

// The decoding is inline: it runs for every row and position a match reads.

// One SQLite varint of at most four bytes (every real count); false for anything else,
// which the caller leaves to FTS5.
inline bool readSmallVarint (const unsigned char* bytes, int size, int& at, int& value)
{
    unsigned int v = 0;
    for (int length = 0; length < 4 && at < size; ++length)
    {
        const unsigned char byte = bytes[at++];
        v = (v << 7) | (byte & 0x7fu);
        if ((byte & 0x80u) == 0)
        {
            value = (int) v;
            return true;
        }
    }
    return false;
}

// A row's token count from its stored column sizes (its blob in the counts' table), as
// FTS5 decodes them; false when it cannot be read this way (FTS5 then reads it, and
// reports what is wrong).
inline bool decodeTokenCount (const unsigned char* bytes, int size, int columns, int& tokens)
{
    int at = 0, total = 0;
    for (int column = 0; column < columns; ++column)
    {
        int value = 0;
        if (bytes == nullptr || at >= size || ! readSmallVarint (bytes, size, at, value))
            return false;
        total += value;
    }
    if (at != size)
        return false;
    tokens = total;
    return true;
}

// The token counts of the rows with ids from `first` to `last`, in id order (-1 where one
// cannot be decoded); false when the table cannot be read.
bool readTokenCountsBetween (sqlite3* db, int columns, std::int64_t first, std::int64_t last,
                             std::vector<FullTextRank::TokenCount>& counts);
// Every row's token count, in id order; none when the table cannot be read.
TokenCounts readAllTokenCounts (sqlite3* db, int columns, std::int64_t rows);
TokenCounts readAllTokenCounts (sqlite3* db);
// The full-text table's own columns; 0 when the table cannot be read.
int fullTextColumns (sqlite3* db);

// The row's count in a list of counts in id order, from a cursor that the rows asked for
// in id order move forward; false when the list holds none for it.
inline bool findTokenCount (const std::vector<FullTextRank::TokenCount>& counts, std::size_t& at, std::int64_t rowid, int& tokens)
{
    // Ids rise by one at least from row to row: a row as far ahead as its id is the row
    // itself where no id between is missing.
    if (at < counts.size() && counts[at].rowid < rowid)
        if (const auto ahead = at + (size_t) (rowid - counts[at].rowid); ahead < counts.size() && counts[ahead].rowid == rowid)
            at = ahead;
    while (at < counts.size() && counts[at].rowid < rowid)
        ++at;
    if (at >= counts.size() || counts[at].rowid != rowid || counts[at].tokens < 0)
        return false;
    tokens = counts[at].tokens;
    return true;
}
} // namespace FullTextTokenCounts
