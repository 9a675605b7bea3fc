#include "library/search/FullTextTokenCounts.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace
{
using FullTextTokenCounts::decodeTokenCount;
using Statement = LibraryStatement;

constexpr const char* countsReadType = "quillo_token_counts_read";

// What the counts' aggregate adds each row to, through a bound pointer.
struct CountsRead
{
    int columns = 0;
    std::vector<FullTextRank::TokenCountRun>* runs = nullptr;
    std::size_t reserveIds = 0;
    bool inIdOrder = true;
};

// Ids missing between two rows that a run takes places for; a longer gap starts a run of
// its own, which costs about as much as these places.
constexpr std::uint64_t longestGap = 32;

// Adds a row after the rows added before it; false for one that does not come after them.
bool addRow (CountsRead& read, std::int64_t rowid, std::uint16_t tokens)
{
    auto& runs = *read.runs;
    if (! runs.empty() && rowid < runs.back().first)
        return false;
    const auto index = runs.empty() ? 0 : (std::uint64_t) rowid - (std::uint64_t) runs.back().first;
    if (! runs.empty() && index < runs.back().tokens.size())
        return false;
    if (runs.empty() || index - runs.back().tokens.size() > longestGap)
    {
        auto& run = runs.emplace_back();
        run.first = rowid;
        // Room for the ids ahead, once: a list grown as the rows come is mapped afresh again
        // and again.
        run.tokens.reserve (std::exchange (read.reserveIds, 0));
        run.tokens.push_back (tokens);
    }
    else
    {
        auto& run = runs.back();
        run.tokens.resize ((std::size_t) index, FullTextRank::TokenCountRun::none);
        run.tokens.push_back (tokens);
    }
    ++runs.back().rows;
    return true;
}

// One row of the counts' table: (read, id, sizes). An aggregate, so that the table's rows
// are taken inside one step of the statement: a step per row costs more than the row.
void addTokenCount (sqlite3_context*, int, sqlite3_value** arguments)
{
    auto* read = static_cast<CountsRead*> (sqlite3_value_pointer (arguments[0], countsReadType));
    if (read == nullptr || ! read->inIdOrder)
        return;
    int tokens = 0;
    if (! decodeTokenCount (static_cast<const unsigned char*> (sqlite3_value_blob (arguments[2])), sqlite3_value_bytes (arguments[2]),
                            read->columns, tokens)
        || tokens >= FullTextRank::TokenCountRun::none)
        tokens = FullTextRank::TokenCountRun::none;
    read->inIdOrder = addRow (*read, sqlite3_value_int64 (arguments[1]), (std::uint16_t) tokens);
}

void endTokenCounts (sqlite3_context* context)
{
    sqlite3_result_null (context);
}
} // namespace

namespace FullTextTokenCounts
{
bool install (sqlite3* connection)
{
    return sqlite3_create_function_v2 (connection, "quillo_token_counts", 3, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                                       addTokenCount, endTokenCounts, nullptr)
           == SQLITE_OK;
}

bool readTokenCountsBetween (sqlite3* db, int columns, std::int64_t first, std::int64_t last,
                             std::vector<FullTextRank::TokenCountRun>& runs, std::size_t reserveIds)
{
    Statement range (db, "SELECT quillo_token_counts(?1, id, sz) FROM midi_files_fts_docsize WHERE id BETWEEN ?2 AND ?3");
    if (! range)
        return false;
    CountsRead read { columns, &runs, reserveIds };
    sqlite3_bind_pointer (range.get(), 1, &read, countsReadType, nullptr);
    range.bind (2, first);
    range.bind (3, last);
    // A scan of the table comes in id order; were it not, the counts are not kept.
    if (range.step() != SQLITE_ROW || ! read.inIdOrder)
        return false;
    // Room that gaps left unused is given back: the counts are kept as long as the library
    // stays as it is.
    for (auto& run : runs)
        if (run.tokens.capacity() > run.tokens.size() + run.tokens.size() / 4 + longestGap)
            run.tokens.shrink_to_fit();
    return true;
}

TokenCounts readAllTokenCounts (sqlite3* db, int columns, std::int64_t rows)
{
    auto counts = std::make_shared<FullTextRank::TokenCountParts>();
    return readTokenCountsBetween (db, columns, lowestId, highestId, counts->runs, (size_t) std::max<std::int64_t> (0, rows)) ? counts
                                                                                                                            : nullptr;
}

// The full-text table's own columns, as FTS5 counts them for the stored sizes; 0 when the
// table cannot be read.
int fullTextColumns (sqlite3* db)
{
    Statement columns (db, "SELECT * FROM midi_files_fts LIMIT 0");
    return columns ? sqlite3_column_count (columns.get()) : 0;
}

TokenCounts readAllTokenCounts (sqlite3* db)
{
    const int columns = fullTextColumns (db);
    return columns > 0 ? readAllTokenCounts (db, columns, 0) : nullptr;
}

} // namespace FullTextTokenCounts
