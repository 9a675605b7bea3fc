#pragma once

#include "library/db/IdPositions.h"
#include "library/search/FullTextHit.h"
#include "library/search/FullTextRank.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

// The files' name order (without case, then id), as the browse list's ORDER BY puts
// equal ranks: walks of the file-name index, and the hits of a match put in that order.
// The thread of the connection.
namespace FullTextNameOrder
{
using Hit = FullTextHit;

// The walk of the name index (without case, then id) that the name order and its parts read.
constexpr const char* nameWalkFrom = "SELECT id FROM midi_files WHERE file_name COLLATE NOCASE >= ?1 ORDER BY file_name COLLATE NOCASE, id";

std::vector<std::int64_t> idsOf (const std::vector<Hit>& hits);

// The ids of the files in name order from the first whose name is `from` or after (an
// empty one: from the start) up to before the file of id `stop` (none: to the end); false
// when the walk fails, or never meets that file.
bool readNameOrderFrom (sqlite3* db, const std::string& from, std::optional<std::int64_t> stop, std::vector<std::int64_t>& ids);
// Every file's place in name order; none when the walk fails.
FullTextRank::NameOrder readNameOrder (sqlite3* db, std::int64_t rowCount);

// Where the hits stand in the hits, in the order of their files' places; a hit whose file
// has no place is left out.
void placeHits (const IdPositions& places, const std::vector<Hit>& hits, std::vector<int>& ordered);
// The same for a few hits, each file looked up; false when the lookup failed.
bool lookUpNameOrder (sqlite3* db, const std::vector<Hit>& hits, std::vector<int>& ordered);
// The first `most` of the hits offered one by one, their files in name order (without
// case, then id), as the list's ORDER BY puts them; a file without a place is left out.
class FirstInNameOrder
{
public:
    FirstInNameOrder (const IdPositions& placesOfFiles, std::size_t mostHits) : places (placesOfFiles), most (mostHits) {}

    void offer (const Hit& hit)
    {
        if (const int place = places.find (hit.id); place >= 0 && most > 0 && (best.size() < most || place < best.top().place))
        {
            if (best.size() == most)
                best.pop();
            best.push ({ place, hit });
        }
    }

    // The first `count` of them (no more than were kept), in name order.
    void take (std::size_t count, std::vector<Hit>& first)
    {
        while (best.size() > count)
            best.pop();
        first.resize (best.size());
        for (auto at = first.size(); at-- > 0; best.pop())
            first[at] = best.top().hit;
    }

private:
    struct Placed
    {
        int place;
        Hit hit;
        bool operator< (const Placed& other) const noexcept { return place < other.place; }
    };

    const IdPositions& places;
    const std::size_t most;
    // The first places met so far, the last of them on top.
    std::priority_queue<Placed> best;
};

// The first `most` of the hits, their files in name order.
void firstInNameOrder (const std::vector<Hit>& hits, const IdPositions& places, std::size_t most, std::vector<Hit>& first);
} // namespace FullTextNameOrder
