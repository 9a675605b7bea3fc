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

// The token counts of the rows with ids from `first` to `last`, appended to `runs` in id
// order (TokenCountRun::none where one cannot be decoded), with room made ahead for the
// ids from `first` on that `reserveIds` names; false when the table cannot be read.
bool readTokenCountsBetween (sqlite3* db, int columns, std::int64_t first, std::int64_t last,
                             std::vector<FullTextRank::TokenCountRun>& runs, std::size_t reserveIds = 0);
// Every row's token count, in id order, with room for `rows` ids made ahead; none when the
// table cannot be read.
TokenCounts readAllTokenCounts (sqlite3* db, int columns, std::int64_t rows);
TokenCounts readAllTokenCounts (sqlite3* db);
// The full-text table's own columns; 0 when the table cannot be read.
int fullTextColumns (sqlite3* db);

// The row's count in runs in id order, from a cursor (a run) that the rows asked for in id
// order move forward; false when the runs hold none for it.
inline bool findTokenCount (const std::vector<FullTextRank::TokenCountRun>& runs, std::size_t& at, std::int64_t rowid, int& tokens)
{
    while (at < runs.size() && runs[at].endsBefore (rowid))
        ++at;
    if (at >= runs.size())
        return false;
    const auto& run = runs[at];
    const auto index = (std::uint64_t) rowid - (std::uint64_t) run.first;
    if (rowid < run.first || index >= run.tokens.size() || run.tokens[(std::size_t) index] == FullTextRank::TokenCountRun::none)
        return false;
    tokens = run.tokens[(std::size_t) index];
    return true;
}
} // namespace FullTextTokenCounts
