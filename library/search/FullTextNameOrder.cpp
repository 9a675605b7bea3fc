#include "library/search/FullTextNameOrder.h"

#include "library/db/IdJsonArray.h"
#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace
{
using FullTextNameOrder::Hit;
using FullTextNameOrder::idsOf;
using Statement = LibraryStatement;

// Where the hits among the ids stand in the hits, in the ids' order.
void collectHits (const std::vector<std::int64_t>& order, const std::vector<Hit>& hits, std::vector<int>& ordered)
{
    const IdPositions index (idsOf (hits));
    for (const auto id : order)
        if (const int at = index.find (id); at >= 0)
            ordered.push_back (at);
}

bool readIds (Statement& statement, std::vector<std::int64_t>& ids)
{
    int rc = SQLITE_OK;
    while ((rc = statement.step()) == SQLITE_ROW)
        ids.push_back (statement.columnInt64 (0));
    return rc == SQLITE_DONE;
}
} // namespace

namespace FullTextNameOrder
{
std::vector<std::int64_t> idsOf (const std::vector<Hit>& hits)
{
    std::vector<std::int64_t> ids;
    ids.reserve (hits.size());
    for (const auto& hit : hits)
        ids.push_back (hit.id);
    return ids;
}

// The ids of the files in name order (without case, then id) from the first whose name is
// `from` or after (an empty one: from the start) up to before the file of id `stop` (none:
// to the end); the walk stops at that file instead of comparing every name with a bound.
// False when the walk fails, or never meets that file.
bool readNameOrderFrom (sqlite3* db, const std::string& from, std::optional<std::int64_t> stop, std::vector<std::int64_t>& ids)
{
    Statement walk (db, from.empty() ? "SELECT id FROM midi_files ORDER BY file_name COLLATE NOCASE, id" : nameWalkFrom);
    if (! walk)
        return false;
    if (! from.empty())
        sqlite3_bind_text (walk.get(), 1, from.data(), (int) from.size(), SQLITE_STATIC);
    if (! stop)
        return readIds (walk, ids);
    while (walk.step() == SQLITE_ROW)
    {
        const auto id = walk.columnInt64 (0);
        if (id == *stop)
            return true;
        ids.push_back (id);
    }
    return false;
}

// Every file's place in name order (without case, then id); none when the walk fails.
FullTextRank::NameOrder readNameOrder (sqlite3* db, std::int64_t rowCount)
{
    std::vector<std::int64_t> order;
    order.reserve ((size_t) std::max<std::int64_t> (0, rowCount));
    if (! readNameOrderFrom (db, {}, std::nullopt, order))
        return nullptr;
    return std::make_shared<const IdPositions> (order);
}

// Where the hits stand in the hits, in the order of their files' places; a hit whose file
// has no place is left out. The table of places becomes the list itself.
void placeHits (const IdPositions& places, const std::vector<Hit>& hits, std::vector<int>& ordered)
{
    auto& hitAt = ordered;
    hitAt.assign (places.size(), -1);
    for (size_t i = 0; i < hits.size(); ++i)
        if (const int place = places.find (hits[i].id); place >= 0)
            hitAt[(size_t) place] = (int) i;
    size_t kept = 0;
    for (const int at : hitAt)
        if (at >= 0)
            hitAt[kept++] = at;
    hitAt.resize (kept);
}

// Where a few hits stand in the hits, their files in name order (without case, then id),
// as the list's ORDER BY puts them, each file looked up; a file the index has no row for
// is left out, as the list's join leaves it out.
bool lookUpNameOrder (sqlite3* db, const std::vector<Hit>& hits, std::vector<int>& ordered)
{
    std::vector<std::int64_t> order;
    const auto idList = idJsonArray (idsOf (hits));
    Statement lookup (db, "SELECT m.id FROM json_each(?1) j JOIN midi_files m ON m.id = j.value"
                          " ORDER BY m.file_name COLLATE NOCASE, m.id");
    if (! lookup)
        return false;
    sqlite3_bind_text (lookup.get(), 1, idList.c_str(), (int) idList.size(), SQLITE_STATIC);
    if (! readIds (lookup, order))
        return false;
    collectHits (order, hits, ordered);
    return true;
}

void firstInNameOrder (const std::vector<Hit>& hits, const IdPositions& places, std::size_t most, std::vector<Hit>& first)
{
    FirstInNameOrder best (places, most);
    for (const auto& hit : hits)
        best.offer (hit);
    best.take (most, first);
}
} // namespace FullTextNameOrder
