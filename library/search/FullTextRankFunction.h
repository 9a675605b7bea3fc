#pragma once

#include "library/search/FullTextHit.h"
#include "library/search/FullTextRank.h"
#include "library/search/FullTextTokenCounts.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class LibraryReadsAside;

// The connection's rank function: FTS5's bm25() without column weights, step for step, so
// that each value is the rank column's to the bit, with the row's token count read
// directly; and the ranked read of a match's hits through it. The thread of the connection.
namespace FullTextRankFunction
{
using Hit = FullTextHit;

// What one ranked read shares with the rank function through a bound pointer.
struct ReadState
{
    sqlite3* db = nullptr;
    // The token counts' table, walked forward with the matches (they come in id order).
    sqlite3_stmt* sizes = nullptr;
    bool sizesAtRow = false;
    std::int64_t sizesRowid = 0;
    std::int64_t rowCount = 0; // of the table, as the rank read it
    // Or every row's count, kept from an earlier read or read whole by this one, which a
    // cursor (a run) follows forward with the matches.
    const FullTextRank::TokenCountParts* counts = nullptr;
    std::size_t countsAt = 0;
    FullTextTokenCounts::TokenCounts readWhole;
    LibraryReadsAside* aside = nullptr; // what is read of the whole library meanwhile
    bool decided = false;
    // A match of one phrase may have the function give each row's count of the phrase
    // only: the rows the walk returns are the phrase's hits, so the ranks are worked out
    // after it, without the second walk of the index that counts the hits first.
    bool mayCountOnly = false;
    bool countsOnly = false;
    // A read that counts only gets every hit and its count at the first row, from one
    // walk of the phrase inside FTS5: a statement's step per hit costs more than the hit.
    std::vector<Hit>* hits = nullptr;
    bool walked = false;
    bool started = false;
    int columns = 0;
    double averageLength = 0.0;

    // An unfinished walk holds the read open.
    void endSizes();
    ~ReadState();
};

// Installs the rank function on a connection; false when the connection has no FTS5.
bool install (sqlite3* connection);

// A rank setting of the table's own changes what the rank column means; only the default
// is read here.
bool ranksByDefault (sqlite3* db);

// The hits of the match in id order with their ranks (or their counts, see ReadState);
// false when a step failed or a rank is not a number.
bool readHits (sqlite3* connection, const char* match, ReadState& state, std::vector<Hit>& hits);

// The ranks of a read that counted only, each as the function works it out, the hits
// being its rows; false when a token count cannot be read directly or a rank is not a
// number (the read with ranks then answers). `tally`, when given, gets how many hits took
// each rank, where they took few.
bool rankCounted (ReadState& state, std::vector<Hit>& hits, FullTextRankTally* tally = nullptr);
} // namespace FullTextRankFunction
