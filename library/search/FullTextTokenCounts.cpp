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

// One SQLite varint of at most four bytes (every real count); false for anything else,
// which the caller leaves to FTS5.
bool readSmallVarint (const unsigned char* bytes, int size, int& at, int& value)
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
bool decodeTokenCount (const unsigned char* bytes, int size, int columns, int& tokens)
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

// The row's count in a list of counts in id order, from a cursor that the rows asked for
// in id order move forward; false when the list holds none for it.
bool findTokenCount (const std::vector<FullTextRank::TokenCount>& counts, std::size_t& at, std::int64_t rowid, int& tokens)
{
    // Ids rise by one at least from row to row: a row as far ahead as its id is the row
    // itself where no id between is missing.
    if (at < counts.size() && counts[at].rowid < rowid)
        if (const auto ahead = at + (size_t) (rowid - counts[at].rowid); ahead < counts.size() && counts[ahead].rowid == rowid)
            at = ahead;
    while (at < counts.size() && counts[at].rowid < rowid)
        ++at;
    if (at >= counts.size() || counts[at].rowid != rowid || counts[at].tokens < 0)
        return false;
    tokens = counts[at].tokens;
    return true;
}
} // namespace FullTextTokenCounts
