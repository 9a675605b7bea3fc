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

// One SQLite varint of at most four bytes; false for anything else.
bool readSmallVarint (const unsigned char* bytes, int size, int& at, int& value);
// A row's token count from its stored column sizes; false when it cannot be read this way.
bool decodeTokenCount (const unsigned char* bytes, int size, int columns, int& tokens);

// The token counts of the rows with ids from `first` to `last`, in id order (-1 where one
// cannot be decoded); false when the table cannot be read.
bool readTokenCountsBetween (sqlite3* db, int columns, std::int64_t first, std::int64_t last,
                             std::vector<FullTextRank::TokenCount>& counts);
// Every row's token count, in id order; none when the table cannot be read.
TokenCounts readAllTokenCounts (sqlite3* db, int columns, std::int64_t rows);
TokenCounts readAllTokenCounts (sqlite3* db);
// The full-text table's own columns; 0 when the table cannot be read.
int fullTextColumns (sqlite3* db);

// The row's count in a list of counts in id order, from a cursor that rows asked for in id
// order move forward; false when the list holds none for it.
bool findTokenCount (const std::vector<FullTextRank::TokenCount>& counts, std::size_t& at, std::int64_t rowid, int& tokens);
} // namespace FullTextTokenCounts
