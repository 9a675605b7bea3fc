#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3;

// A bare full-text match in the browse list's ranked order (the FTS5 rank, then the file
// name without case, then id), read without ranking in SQL. SQL ranks and sorts every
// match row by row (the rank reads each row's token count through a statement of its
// own, the sort joins every file's name); here the connection's rank function reads the
// token counts directly and the names' order comes from the file-name index, so the
// result is the SQL's to the bit at a fraction of its time. The thread of the connection.
namespace FullTextRank
{
// Installs the rank function on a connection; false when the connection has no FTS5.
bool install (sqlite3* connection);

// The ids of the files that match, in ranked order; false (ids empty) when this read
// cannot tell that order: the table ranks by a setting of its own, the rank function is
// not installed, a statement failed (a malformed match, for one) or a rank is not a
// number. The list's SQL then answers, and reports what failed. `nameOrder`, when given,
// is every file's id in name order read on the same state of the library; where none is
// given yet and this read walks the names, it is set to what the walk read.
using NameOrder = std::shared_ptr<const std::vector<std::int64_t>>;
bool rankedIds (sqlite3* connection, const char* match, std::vector<std::int64_t>& ids, NameOrder* nameOrder = nullptr);
} // namespace FullTextRank
