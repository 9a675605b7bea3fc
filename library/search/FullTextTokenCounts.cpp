#include "library/search/FullTextTokenCounts.h"

#include "library/db/QuilloDatabase.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{
using FullTextTokenCounts::decodeTokenCount;
using Statement = QuilloDatabase::Statement;

constexpr const char* countsReadType = "quillo_token_counts_read";

// What the counts' aggregate adds each row to, through a bound pointer.
struct CountsRead
{
    int columns = 0;
    std::vector<FullTextRank::TokenCount>* counts = nullptr;
    bool inIdOrder = true;
};

// One row of the counts' table: (read, id, sizes). An aggregate, so that the table's rows
// are taken inside one step of the statement: a step per row costs more than the row.
void addTokenCount (sqlite3_context*, int, sqlite3_value** arguments)
{
    auto* read = static_cast<CountsRead*> (sqlite3_value_pointer (arguments[0], countsReadType));
    if (read == nullptr)
        return;
    const auto rowid = sqlite3_value_int64 (arguments[1]);
    int tokens = 0;
    if (! decodeTokenCount (static_cast<const unsigned char*> (sqlite3_value_blob (arguments[2])), sqlite3_value_bytes (arguments[2]),
                            read->columns, tokens))
        tokens = -1;
    auto& counts = *read->counts;
    read->inIdOrder = read->inIdOrder && (counts.empty() || counts.back().rowid < rowid);
    counts.push_back ({ rowid, tokens });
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

// The token counts of the rows with ids from `first` to `last`, in id order (-1 where one
// cannot be decoded); false when the table cannot be read.
bool readTokenCountsBetween (sqlite3* db, int columns, std::int64_t first, std::int64_t last,
                             std::vector<FullTextRank::TokenCount>& counts)
{
    Statement range (db, "SELECT quillo_token_counts(?1, id, sz) FROM midi_files_fts_docsize WHERE id BETWEEN ?2 AND ?3");
    if (! range)
        return false;
    CountsRead read { columns, &counts };
    sqlite3_bind_pointer (range.get(), 1, &read, countsReadType, nullptr);
    range.bind (2, first);
    range.bind (3, last);
    if (range.step() != SQLITE_ROW)
        return false;
    // A scan of the table comes in id order; were it not, it is put in that order.
    if (! read.inIdOrder)
        std::sort (counts.begin(), counts.end(), [] (const auto& a, const auto& b) { return a.rowid < b.rowid; });
    return true;
}

// Every row's token count, in id order; none when the table cannot be read.
TokenCounts readAllTokenCounts (sqlite3* db, int columns, std::int64_t rows)
{
    auto counts = std::make_shared<FullTextRank::TokenCountParts>();
    auto& all = counts->parts.emplace_back();
    all.reserve ((size_t) std::max<std::int64_t> (0, rows));
    return readTokenCountsBetween (db, columns, lowestId, highestId, all) ? counts : nullptr;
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
