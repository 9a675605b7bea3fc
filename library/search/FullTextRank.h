#pragma once

#include "library/db/IdPositions.h"
#include "library/records/LeadingIds.h"
#include "library/search/FullTextHit.h"

#include <atomic>
#include <cstddef>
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
// The token counts of a run of ids that follow one another, by id: 2 bytes a row where an
// (id, count) pair takes 16, so that a common match's lookups are one load each and its
// counts stay in the processor's caches. An id missing between two rows of a run takes a
// place of its own; a longer gap starts the next run.
struct TokenCountRun
{
    static constexpr std::uint16_t none = 0xffff; // no row of the id, or its count is left to FTS5

    std::int64_t first = 0; // the id of tokens[0]
    std::vector<std::uint16_t> tokens;
    std::size_t rows = 0; // of the counts' table, read into this run

    // Whether the run ends before the id (a walk in id order then moves on to the next).
    bool endsBefore (std::int64_t rowid) const noexcept
    {
        return rowid >= first && (std::uint64_t) rowid - (std::uint64_t) first >= tokens.size();
    }
};

// Every row's token count in id order: runs in turn, as the parts read side by side read
// them (each part's runs follow the last run of the part before). Kept as read, not copied
// into one list.
struct TokenCountParts
{
    std::vector<TokenCountRun> runs;

    // The rows read.
    std::size_t size() const noexcept
    {
        std::size_t rows = 0;
        for (const auto& run : runs)
            rows += run.rows;
        return rows;
    }
};

// What a ranked read of a common match reads of the whole library, for the next one on an
// unchanged library to use instead of reading it again.
using NameOrder = std::shared_ptr<const IdPositions>;
struct LibraryReads
{
    NameOrder nameOrder;                                  // every file's place in name order
    std::shared_ptr<const TokenCountParts> tokenCounts;   // every row's
};

// Room a connection keeps for its ranked reads: a common match's hits and their order,
// megabytes at a million files. Kept from read to read and made ahead by the warm-up, so a
// search writes its lists into memory that is already there instead of faulting in fresh
// pages one at a time while its first page waits.
struct RankRoom
{
    std::vector<FullTextHit> hits;
    std::vector<int> order;

    // Room for a match of every one of `rows` rows, in memory now.
    void makeFor (std::size_t rows);
};

// Installs the rank function and the token counts' read on a connection; false when the
// connection has no FTS5.
bool install (sqlite3* connection);

// Reads what `reads` lacks of what ranking a common match reads whole, so that the next
// ranked read on this state of the library starts with it; false when a read failed or
// was interrupted, or `cancel` was raised, or a ranked read in this process read the whole
// library meanwhile, which it keeps itself (what was read stays in `reads`).
bool readLibraryReads (sqlite3* connection, LibraryReads& reads, const std::atomic<bool>* cancel = nullptr);

// The ids of the files that match, in ranked order; false (ids empty) when this read
// cannot tell that order: the table ranks by a setting of its own, the rank function is
// not installed, a statement failed (a malformed match, for one) or a rank is not a
// number. The list's SQL then answers, and reports what failed.
//
// `kept`, when given, holds what an earlier read on the same state of the library read of
// all of it; what this read reads whole (for a common match) is added to it. What it lacks
// of that is read meanwhile on connections of the read's own on the same library file,
// each on a thread that the read waits for. A prefix that few words begin with is read as
// those words.
//
// `leading`, when given, gets the list's first ids once the hits are ranked, before the
// whole list is put in order, where the list holds as many as it asks for.
//
// `room`, when given, holds the hits and their order while they are worked out.
bool rankedIds (sqlite3* connection, const char* match, std::vector<std::int64_t>& ids, LibraryReads* kept = nullptr,
                const LeadingIds* leading = nullptr, RankRoom* room = nullptr);
} // namespace FullTextRank
