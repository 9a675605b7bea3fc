#pragma once

#include <string>

struct sqlite3;

// What the ranked order of every full-text match rests on, as the library file holds it:
// the full-text index's structure record, which every change to the index's content or
// settings rewrites (its write count only grows), and its totals record (rows and
// tokens). Equal known signs of one library file mean equal ranked lists, whatever else
// was written between them (a rating, a play count). Read it inside the read it signs.
// The thread of the connection.
struct RankingSign
{
    std::string records; // empty: unknown

    // Unknown when the records cannot be read, and inside a write of this connection.
    static RankingSign of (sqlite3* connection);

    bool isKnown() const noexcept { return ! records.empty(); }
    bool operator== (const RankingSign& other) const noexcept { return records == other.records; }
    bool operator!= (const RankingSign& other) const noexcept { return ! (*this == other); }
};
