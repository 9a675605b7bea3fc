#include "library/search/FullTextRank.h"

#include "library/db/IdJsonArray.h"
#include "library/db/IdPositions.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RankingSign.h"
#include "library/db/SqliteProcessSettings.h"
#include "library/search/FullTextHit.h"
#include "library/search/FullTextWordHits.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Statement = QuilloDatabase::Statement;

constexpr const char* functionName = "quillo_rank";
constexpr const char* readStateType = "quillo_rank_read";
constexpr const char* countsReadType = "quillo_token_counts_read";

// FTS5's bm25() parameters.
constexpr double k1 = 1.2;
constexpr double b = 0.75;

// A hit's value is its rank; of a read that counts only, the row's count of the phrase
// until it is ranked.
using Hit = FullTextHit;

using TokenCounts = std::shared_ptr<FullTextRank::TokenCountParts>;

class LibraryReadsAside;
// Every row's token count as read aside for this ranked read, when it was; none otherwise.
TokenCounts takeTokenCounts (LibraryReadsAside* aside);
// Whether the token counts are read aside in parts; takeEachTokenCountsPart hands each to
// `take` as it is read (its lowest and highest id, its counts), and is false once `take`
// refuses one or a part was not read.
bool readsTokenCountsAside (const LibraryReadsAside* aside);
bool takeEachTokenCountsPart (LibraryReadsAside& aside,
                              const std::function<bool (sqlite3_int64, sqlite3_int64, const std::vector<FullTextRank::TokenCount>&)>& take);

// What one ranked read shares with the rank function through a bound pointer.
struct ReadState
{
    sqlite3* db = nullptr;
    // The token counts' table, walked forward with the matches (they come in id order).
    sqlite3_stmt* sizes = nullptr;
    bool sizesAtRow = false;
    sqlite3_int64 sizesRowid = 0;
    sqlite3_int64 rowCount = 0; // of the table, as the rank read it
    // Or every row's count, kept from an earlier read or read whole by this one, which a
    // cursor (a part, a row in it) follows forward with the matches.
    const FullTextRank::TokenCountParts* counts = nullptr;
    std::size_t countsPart = 0, countsAt = 0;
    TokenCounts readWhole;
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
    void endSizes()
    {
        sqlite3_finalize (sizes);
        sizes = nullptr;
        sizesAtRow = false;
    }
    ~ReadState() { endSizes(); }
};

// Computed once per query, as FTS5's own bm25 computes them.
struct QueryConstants
{
    int phrases = 0;
    sqlite3_int64 mostHits = 0; // of any one phrase
    double averageLength = 0.0;
    std::vector<double> inverseFrequency, frequency;
};

int countHit (const Fts5ExtensionApi*, Fts5Context*, void* hits)
{
    ++*static_cast<sqlite3_int64*> (hits);
    return SQLITE_OK;
}

int constantsOf (const Fts5ExtensionApi* api, Fts5Context* fts, ReadState* state, QueryConstants*& out)
{
    out = static_cast<QueryConstants*> (api->xGetAuxdata (fts, 0));
    if (out != nullptr)
        return SQLITE_OK;
    auto constants = std::make_unique<QueryConstants>();
    constants->phrases = api->xPhraseCount (fts);
    constants->inverseFrequency.resize ((size_t) constants->phrases);
    constants->frequency.resize ((size_t) constants->phrases);
    sqlite3_int64 rows = 0, tokens = 0;
    int rc = api->xRowCount (fts, &rows);
    if (rc == SQLITE_OK)
        rc = api->xColumnTotalSize (fts, -1, &tokens);
    if (rc == SQLITE_OK)
        constants->averageLength = (double) tokens / (double) rows;
    for (int i = 0; rc == SQLITE_OK && i < constants->phrases; ++i)
    {
        sqlite3_int64 hits = 0;
        rc = api->xQueryPhrase (fts, i, &hits, countHit);
        if (rc == SQLITE_OK)
        {
            constants->mostHits = std::max (constants->mostHits, hits);
            double idf = std::log ((rows - hits + 0.5) / (hits + 0.5));
            if (idf <= 0.0)
                idf = 1e-6;
            constants->inverseFrequency[(size_t) i] = idf;
        }
    }
    if (rc != SQLITE_OK)
        return rc;
    if (state != nullptr)
        state->rowCount = rows;
    out = constants.get();
    return api->xSetAuxdata (fts, constants.release(), [] (void* p) { delete static_cast<QueryConstants*> (p); });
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

// Moves the walk of the token counts to a row: steps over a short gap, seeks over a
// long one.
bool moveSizesTo (ReadState& state, sqlite3_int64 rowid)
{
    constexpr sqlite3_int64 longestStep = 32;
    if (state.sizes == nullptr
        && sqlite3_prepare_v2 (state.db, "SELECT id, sz FROM midi_files_fts_docsize WHERE id >= ?1 ORDER BY id", -1, &state.sizes, nullptr)
               != SQLITE_OK)
    {
        state.endSizes();
        return false;
    }
    auto step = [&state] {
        state.sizesAtRow = sqlite3_step (state.sizes) == SQLITE_ROW;
        if (state.sizesAtRow)
            state.sizesRowid = sqlite3_column_int64 (state.sizes, 0);
        return state.sizesAtRow;
    };
    if (! state.sizesAtRow || rowid < state.sizesRowid || rowid - state.sizesRowid > longestStep)
    {
        sqlite3_reset (state.sizes);
        sqlite3_bind_int64 (state.sizes, 1, rowid);
        step();
    }
    while (state.sizesAtRow && state.sizesRowid < rowid)
        step();
    return state.sizesAtRow && state.sizesRowid == rowid;
}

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

constexpr sqlite3_int64 lowestId = std::numeric_limits<sqlite3_int64>::min();
constexpr sqlite3_int64 highestId = std::numeric_limits<sqlite3_int64>::max();

// The token counts of the rows with ids from `first` to `last`, in id order (-1 where one
// cannot be decoded); false when the table cannot be read.
bool readTokenCountsBetween (sqlite3* db, int columns, sqlite3_int64 first, sqlite3_int64 last,
                             std::vector<FullTextRank::TokenCount>& counts)
{
    Statement range (db, "SELECT quillo_token_counts(?1, id, sz) FROM midi_files_fts_docsize WHERE id BETWEEN ?2 AND ?3");
    if (! range)
        return false;
    CountsRead read { columns, &counts };
    sqlite3_bind_pointer (range.get(), 1, &read, countsReadType, nullptr);
    range.bind (2, (std::int64_t) first);
    range.bind (3, (std::int64_t) last);
    if (range.step() != SQLITE_ROW)
        return false;
    // A scan of the table comes in id order; were it not, it is put in that order.
    if (! read.inIdOrder)
        std::sort (counts.begin(), counts.end(), [] (const auto& a, const auto& b) { return a.rowid < b.rowid; });
    return true;
}

// Every row's token count, in id order; none when the table cannot be read.
TokenCounts readAllTokenCounts (sqlite3* db, int columns, sqlite3_int64 rows)
{
    auto counts = std::make_shared<FullTextRank::TokenCountParts>();
    auto& all = counts->parts.emplace_back();
    all.reserve ((size_t) std::max<sqlite3_int64> (0, rows));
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
bool findTokenCount (const std::vector<FullTextRank::TokenCount>& counts, std::size_t& at, sqlite3_int64 rowid, int& tokens)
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

// The row's token count, from the counts held or from the walk of their table; false
// when it cannot be read this way.
bool readTokenCount (ReadState& state, sqlite3_int64 rowid, int columns, int& tokens)
{
    if (state.counts != nullptr)
    {
        const auto& parts = state.counts->parts;
        while (state.countsPart < parts.size() && (parts[state.countsPart].empty() || parts[state.countsPart].back().rowid < rowid))
        {
            ++state.countsPart;
            state.countsAt = 0;
        }
        return state.countsPart < parts.size() && findTokenCount (parts[state.countsPart], state.countsAt, rowid, tokens);
    }
    if (! moveSizesTo (state, rowid))
        return false;
    return decodeTokenCount (static_cast<const unsigned char*> (sqlite3_column_blob (state.sizes, 1)), sqlite3_column_bytes (state.sizes, 1),
                             columns, tokens);
}

// Every row's count, as read aside or read here.
void readWholeTokenCounts (ReadState& state, int columns, sqlite3_int64 rows)
{
    state.readWhole = takeTokenCounts (state.aside);
    if (state.readWhole == nullptr)
        state.readWhole = readAllTokenCounts (state.db, columns, rows);
    state.counts = state.readWhole.get();
}

// At the first row: a match of one file in ten or more steps through most of the counts'
// table anyway, so it reads the table whole instead, for the next match to use too.
void chooseTokenCounts (ReadState& state, const QueryConstants& constants, int columns)
{
    if (std::exchange (state.decided, true) || state.counts != nullptr || constants.mostHits * 10 < state.rowCount)
        return;
    readWholeTokenCounts (state, columns, state.rowCount);
}

// The entries of a phrase's position list that follow the one xPhraseFirst read, counted
// from the list's bytes (what the iterator holds between its two pointers) exactly as
// xPhraseNext steps through them: an entry is a varint, a column's first one led by a 1
// and the column's number. A call per entry costs more than the entry; false when an
// entry is not a small varint (xPhraseNext then counts).
bool countFollowingPositions (const Fts5PhraseIter& positions, int& count)
{
    if (positions.a == nullptr || positions.b < positions.a)
        return false;
    const int size = (int) (positions.b - positions.a);
    int at = 0, value = 0;
    count = 0;
    while (at < size)
    {
        if (! readSmallVarint (positions.a, size, at, value))
            return false;
        if (value == 1 && ! (readSmallVarint (positions.a, size, at, value) && readSmallVarint (positions.a, size, at, value)))
            return false;
        ++count;
    }
    return true;
}

// The hits of a phrase's walk, and whether the position lists' bytes are counted: the
// walk's first hits are counted both ways, and the bytes only once they agreed.
struct PhraseWalk
{
    static constexpr int hitsChecked = 16;
    std::vector<Hit>* hits = nullptr;
    int checked = 0;
    bool bytesAgree = true;
};

// One hit of the phrase's walk, in id order, with its count of the phrase. The phrase's
// own positions are counted: the instance list xInstCount builds of every phrase costs
// more than the hit. A hit shows at least one of them; where the table keeps none
// (another detail setting), xInstCount counts.
int collectHit (const Fts5ExtensionApi* api, Fts5Context* fts, void* context)
{
    auto& walk = *static_cast<PhraseWalk*> (context);
    Fts5PhraseIter positions {};
    int column = 0, offset = 0, instances = 0;
    int rc = api->xPhraseFirst (fts, 0, &positions, &column, &offset);
    if (rc == SQLITE_OK && column >= 0)
    {
        int following = 0;
        const bool counted = walk.bytesAgree && countFollowingPositions (positions, following);
        if (counted && walk.checked >= PhraseWalk::hitsChecked)
            instances = 1 + following;
        else
        {
            for (; column >= 0; api->xPhraseNext (fts, &positions, &column, &offset))
                ++instances;
            if (counted && walk.checked < PhraseWalk::hitsChecked)
            {
                walk.bytesAgree = 1 + following == instances;
                ++walk.checked;
            }
        }
    }
    if (rc == SQLITE_OK && instances == 0)
        rc = api->xInstCount (fts, &instances);
    if (rc != SQLITE_OK)
        return rc;
    walk.hits->push_back ({ api->xRowid (fts), (double) instances });
    return SQLITE_OK;
}

// At the first row of a read that may count only: whether the match is one phrase, and
// then what its ranks need of the whole table, and its hits.
int startRead (const Fts5ExtensionApi* api, Fts5Context* fts, ReadState& state)
{
    state.started = true;
    if (! state.mayCountOnly || api->xPhraseCount (fts) != 1)
        return SQLITE_OK;
    sqlite3_int64 rows = 0, tokens = 0;
    int rc = api->xRowCount (fts, &rows);
    if (rc == SQLITE_OK)
        rc = api->xColumnTotalSize (fts, -1, &tokens);
    if (rc != SQLITE_OK)
        return rc;
    state.countsOnly = true;
    state.rowCount = rows;
    state.averageLength = (double) tokens / (double) rows;
    state.columns = api->xColumnCount (fts);
    if (state.hits == nullptr)
        return SQLITE_OK;
    // Room for every row: growing the list as the hits come costs more than the walk's
    // own steps, and the pages of room no hit reaches are never touched.
    state.hits->reserve ((size_t) std::max<sqlite3_int64> (0, rows));
    // The phrase's rows are the match's rows, as bm25() counts them.
    PhraseWalk walk;
    walk.hits = state.hits;
    rc = api->xQueryPhrase (fts, 0, &walk, collectHit);
    state.walked = rc == SQLITE_OK;
    return rc;
}

// One phrase's share of a row's rank, as bm25() works it out.
double phraseScore (double inverseFrequency, double f, double D, double averageLength)
{
    return inverseFrequency * ((f * (k1 + 1.0)) / (f + k1 * (1 - b + b * D / averageLength)));
}

// FTS5's bm25() without column weights, step for step, so that each value is the rank
// column's to the bit; only the row's token count is read directly when a read passes
// its state. A read that counts only gets the row's count of its one phrase instead.
void rankFunction (const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int argumentCount,
                   sqlite3_value** arguments)
{
    auto* state = argumentCount > 0 ? static_cast<ReadState*> (sqlite3_value_pointer (arguments[0], readStateType)) : nullptr;
    if (state != nullptr && ! state->started)
        if (const int rc = startRead (api, fts, *state); rc != SQLITE_OK)
            return sqlite3_result_error_code (context, rc);
    if (state != nullptr && state->countsOnly)
    {
        int instances = 0;
        if (const int rc = api->xInstCount (fts, &instances); rc != SQLITE_OK)
            return sqlite3_result_error_code (context, rc);
        return sqlite3_result_int (context, instances);
    }

    QueryConstants* constants = nullptr;
    int rc = constantsOf (api, fts, state, constants);
    if (rc == SQLITE_OK && state != nullptr)
        chooseTokenCounts (*state, *constants, api->xColumnCount (fts));
    int instances = 0;
    if (rc == SQLITE_OK)
    {
        std::fill (constants->frequency.begin(), constants->frequency.end(), 0.0);
        rc = api->xInstCount (fts, &instances);
    }
    for (int i = 0; rc == SQLITE_OK && i < instances; ++i)
    {
        int phrase = 0, column = 0, offset = 0;
        rc = api->xInst (fts, i, &phrase, &column, &offset);
        if (rc == SQLITE_OK)
            constants->frequency[(size_t) phrase] += 1.0;
    }
    double D = 0.0;
    if (rc == SQLITE_OK)
    {
        int tokens = 0;
        if (state == nullptr || ! readTokenCount (*state, api->xRowid (fts), api->xColumnCount (fts), tokens))
            rc = api->xColumnSize (fts, -1, &tokens);
        D = (double) tokens;
    }
    double score = 0.0;
    for (int i = 0; rc == SQLITE_OK && i < constants->phrases; ++i)
        score += phraseScore (constants->inverseFrequency[(size_t) i], constants->frequency[(size_t) i], D, constants->averageLength);
    if (rc == SQLITE_OK)
        sqlite3_result_double (context, -1.0 * score);
    else
        sqlite3_result_error_code (context, rc);
}

fts5_api* fts5Of (sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer (statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step (statement);
    sqlite3_finalize (statement);
    return api;
}

// A rank setting of the table's own ("rank" in its config) changes what the rank column
// means; only the default is read here.
bool ranksByDefault (sqlite3* db)
{
    Statement setting (db, "SELECT 1 FROM midi_files_fts_config WHERE k = 'rank'");
    return setting && setting.step() == SQLITE_DONE;
}

// The hits of the match in id order with their ranks (or their counts, see ReadState);
// false when a step failed or a rank is not a number.
bool readHits (sqlite3* connection, const char* match, ReadState& state, std::vector<Hit>& hits)
{
    hits.clear();
    Statement read (connection, "SELECT rowid, quillo_rank(midi_files_fts, ?2) FROM midi_files_fts"
                                " WHERE midi_files_fts MATCH ?1 ORDER BY rowid");
    if (! read)
        return false;
    sqlite3_bind_text (read.get(), 1, match, -1, SQLITE_TRANSIENT);
    sqlite3_bind_pointer (read.get(), 2, &state, readStateType, nullptr);
    state.hits = state.mayCountOnly ? &hits : nullptr;
    int rc = SQLITE_OK;
    while ((rc = read.step()) == SQLITE_ROW)
    {
        if (state.walked)
        {
            state.endSizes();
            return true;
        }
        // SQL keeps a NaN rank as NULL, which sorts first: leave such an order to SQL.
        if (sqlite3_column_type (read.get(), 1) != (state.countsOnly ? SQLITE_INTEGER : SQLITE_FLOAT))
            return false;
        hits.push_back ({ read.columnInt64 (0), read.columnDouble (1) });
    }
    state.endSizes();
    return rc == SQLITE_DONE;
}

// The ranks of a read that counted only, each as the function works it out, the hits
// being its rows; false when a token count cannot be read directly or a rank is not a
// number (the read with ranks then answers).
bool rankCounted (ReadState& state, std::vector<Hit>& hits)
{
    const auto rows = state.rowCount;
    const auto found = (sqlite3_int64) hits.size();
    double idf = std::log ((rows - found + 0.5) / (found + 0.5));
    if (idf <= 0.0)
        idf = 1e-6;
    // A rank follows the row's count of the phrase and its length alone, and most rows
    // share a few of those pairs: each small pair's rank is worked out once.
    constexpr int keptCounts = 8, keptLengths = 512;
    std::vector<double> keptRanks (keptCounts * keptLengths);
    std::vector<std::uint8_t> rankKept (keptCounts * keptLengths, 0);
    auto rankOf = [&] (double count, int tokens) {
        double score = 0.0;
        score += phraseScore (idf, count, (double) tokens, state.averageLength);
        return -1.0 * score;
    };
    const auto rank = [&] (Hit& hit, int tokens) {
        const auto count = (int) hit.value;
        if (count >= 0 && count < keptCounts && tokens >= 0 && tokens < keptLengths)
        {
            const auto at = (size_t) (count * keptLengths + tokens);
            if (rankKept[at] == 0)
            {
                keptRanks[at] = rankOf (hit.value, tokens);
                rankKept[at] = 1;
            }
            hit.value = keptRanks[at];
        }
        else
            hit.value = rankOf (hit.value, tokens);
        return ! std::isnan (hit.value);
    };

    // As chooseTokenCounts decides at the first row. The counts read aside in parts are
    // ranked by part as each is read, while the others are still read.
    bool rankedAny = false;
    if (state.counts == nullptr && found * 10 >= rows && readsTokenCountsAside (state.aside))
    {
        const auto ranked = takeEachTokenCountsPart (*state.aside, [&] (sqlite3_int64 first, sqlite3_int64 last,
                                                                        const std::vector<FullTextRank::TokenCount>& counts) {
            auto hit = std::lower_bound (hits.begin(), hits.end(), first, [] (const Hit& h, sqlite3_int64 id) { return h.id < id; });
            rankedAny = true;
            std::size_t at = 0;
            for (int tokens = 0; hit != hits.end() && hit->id <= last; ++hit)
                if (! findTokenCount (counts, at, hit->id, tokens) || ! rank (*hit, tokens))
                    return false;
            return true;
        });
        if (ranked)
        {
            readWholeTokenCounts (state, state.columns, rows);
            return true;
        }
        // A hit ranked already cannot be ranked again: the read with ranks answers. With none
        // ranked, the counts are read here, as where none were read aside.
        if (rankedAny)
            return false;
    }
    if (state.counts == nullptr && found * 10 >= rows)
        readWholeTokenCounts (state, state.columns, rows);
    for (auto& hit : hits)
    {
        int tokens = 0;
        if (! readTokenCount (state, hit.id, state.columns, tokens) || ! rank (hit, tokens))
            return false;
    }
    state.endSizes();
    return true;
}

std::vector<std::int64_t> idsOf (const std::vector<Hit>& hits)
{
    std::vector<std::int64_t> ids;
    ids.reserve (hits.size());
    for (const auto& hit : hits)
        ids.push_back (hit.id);
    return ids;
}

// Where the hits among the ids stand in the hits, in the ids' order.
void collectHits (const std::vector<std::int64_t>& order, const std::vector<Hit>& hits, std::vector<int>& ordered)
{
    const IdPositions index (idsOf (hits));
    for (const auto id : order)
        if (const int at = index.find (id); at >= 0)
            ordered.push_back (at);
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

// The distinct values of a match's ranks as they first come, each found again by its bits
// in a small table, not searched among the values for each hit: the ranks of a one-phrase
// match take few values (they follow the phrase's count in the row and the row's length).
class RankValues
{
public:
    static constexpr size_t mostValues = 64;

    // The rank's value among those met, added when new; -1 once more than mostValues came.
    int indexOf (double rank)
    {
        // + 0.0: a zero of either sign is one value, as they compare equal.
        rank += 0.0;
        std::uint64_t bits = 0;
        std::memcpy (&bits, &rank, sizeof (bits));
        auto at = (size_t) ((bits * 0x9E3779B97F4A7C15ull) >> 56);
        while (used[at] && keys[at] != bits)
            at = (at + 1) & (tableSize - 1);
        if (! used[at])
        {
            if (values.size() == mostValues)
                return -1;
            used[at] = true;
            keys[at] = bits;
            valueAt[at] = (std::uint8_t) values.size();
            values.push_back (rank);
        }
        return valueAt[at];
    }

    // Each value's place among the values, ascending.
    std::vector<std::uint8_t> placesOfValues() const
    {
        std::vector<std::uint8_t> byValue (values.size()), placeOf (values.size());
        std::iota (byValue.begin(), byValue.end(), (std::uint8_t) 0);
        std::sort (byValue.begin(), byValue.end(), [this] (std::uint8_t a, std::uint8_t b) { return values[a] < values[b]; });
        for (size_t place = 0; place < byValue.size(); ++place)
            placeOf[byValue[place]] = (std::uint8_t) place;
        return placeOf;
    }

    std::vector<double> values;

private:
    static constexpr size_t tableSize = 256; // a power of two, well above mostValues
    std::array<std::uint64_t, tableSize> keys {};
    std::array<std::uint8_t, tableSize> valueAt {};
    std::array<bool, tableSize> used {};
};

// The ids of the hits in this order (where each stands in the hits), stably by rank. Hits
// of few rank values are counted into place by their value, at a fraction of a sort's
// cost; many values are sorted.
void idsByRank (const std::vector<Hit>& hits, const std::vector<int>& order, std::vector<std::int64_t>& ids)
{
    RankValues table;
    std::vector<std::uint8_t> valueOf (order.size());
    // Each hit's id with its rank, in one look at the hit: in this order the hits lie
    // anywhere in a list that a common match makes larger than the processor's caches.
    std::vector<std::int64_t> idInOrder (order.size());
    ids.clear();
    ids.reserve (order.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        const auto& hit = hits[(size_t) order[i]];
        idInOrder[i] = hit.id;
        const int value = table.indexOf (hit.value);
        if (value < 0)
        {
            // Sorted side by side in this order: a sort that looks each hit up costs more
            // than the copy.
            std::vector<Hit> sorted;
            sorted.reserve (order.size());
            for (const int at : order)
                sorted.push_back (hits[(size_t) at]);
            std::stable_sort (sorted.begin(), sorted.end(), [] (const Hit& a, const Hit& b) { return a.value < b.value; });
            for (const auto& sortedHit : sorted)
                ids.push_back (sortedHit.id);
            return;
        }
        valueOf[i] = (std::uint8_t) value;
    }
    const auto placeOf = table.placesOfValues();
    std::vector<size_t> start (table.values.size() + 1, 0);
    for (auto& value : valueOf)
    {
        value = placeOf[value];
        ++start[value + 1u];
    }
    for (size_t v = 1; v < start.size(); ++v)
        start[v] += start[v - 1];
    ids.resize (order.size());
    for (size_t i = 0; i < order.size(); ++i)
        ids[start[valueOf[i]]++] = idInOrder[i];
}

// The count-th best rank of the hits (count at most their number): counted by value where
// they take few, else selected among a copy of them.
double rankAt (const std::vector<Hit>& hits, size_t count)
{
    RankValues table;
    std::vector<size_t> hitsOf (RankValues::mostValues, 0);
    bool few = true;
    for (size_t i = 0; i < hits.size() && few; ++i)
    {
        const int value = table.indexOf (hits[i].value);
        few = value >= 0;
        if (few)
            ++hitsOf[(size_t) value];
    }
    if (few)
    {
        std::vector<size_t> byPlace (table.values.size());
        const auto placeOf = table.placesOfValues();
        for (size_t value = 0; value < byPlace.size(); ++value)
            byPlace[placeOf[value]] = value;
        size_t counted = 0;
        for (const auto value : byPlace)
            if ((counted += hitsOf[value]) >= count)
                return table.values[value];
    }
    std::vector<double> ranks;
    ranks.reserve (hits.size());
    for (const auto& hit : hits)
        ranks.push_back (hit.value);
    std::nth_element (ranks.begin(), ranks.begin() + (std::ptrdiff_t) (count - 1), ranks.end());
    return ranks[count - 1];
}

bool readIds (Statement& statement, std::vector<std::int64_t>& ids)
{
    int rc = SQLITE_OK;
    while ((rc = statement.step()) == SQLITE_ROW)
        ids.push_back (statement.columnInt64 (0));
    return rc == SQLITE_DONE;
}

// The walk of the name index (without case, then id) that the name order and its parts read.
constexpr const char* nameWalkFrom = "SELECT id FROM midi_files WHERE file_name COLLATE NOCASE >= ?1 ORDER BY file_name COLLATE NOCASE, id";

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
FullTextRank::NameOrder readNameOrder (sqlite3* db, sqlite3_int64 rowCount)
{
    std::vector<std::int64_t> order;
    order.reserve ((size_t) std::max<sqlite3_int64> (0, rowCount));
    if (! readNameOrderFrom (db, {}, std::nullopt, order))
        return nullptr;
    return std::make_shared<const IdPositions> (order);
}

// Where a whole-library read is split into parts of about even size, read side by side:
// the library's span of ids cut into even spans, and names sampled at even steps through
// it, in the name order. Each part's own read sorts as the whole read does, so the parts
// in turn are the whole read, wherever the cuts fall.
struct LibraryCuts
{
    std::vector<sqlite3_int64> lastIds; // of every part but the last
    std::vector<std::string> names;     // the first name of every part but the first
    std::vector<std::int64_t> firstIds; // and the id of its first file, where the part before it ends
    sqlite3_int64 firstId = 0, lastId = -1; // the library's lowest and highest

    // About as many rows as a part of the name order reads, or more.
    size_t rowsOfANamePart() const { return (size_t) ((lastId - firstId + 1) * 5 / 4 / (sqlite3_int64) (names.size() + 1)); }
};

// A part reads this many ids' span at least: fewer are read as fast as a part's thread
// and connection are made.
constexpr sqlite3_int64 leastIdsOfAPart = 256;
constexpr int mostParts = 8, namesSampledPerPart = 16;

// The names are sampled only for a read of the name order.
LibraryCuts cutsOf (sqlite3* db, bool cutNames)
{
    LibraryCuts cuts;
    Statement span (db, "SELECT (SELECT min(id) FROM midi_files), (SELECT max(id) FROM midi_files)");
    if (! span || ! span.stepRow() || span.isNull (0))
        return cuts;
    const auto first = span.columnInt64 (0), last = span.columnInt64 (1);
    cuts.firstId = first;
    cuts.lastId = last;
    const int parts = (int) std::clamp<sqlite3_int64> ((last - first) / leastIdsOfAPart, 1, mostParts);
    const auto cut = [first, last] (int part, int of) { return first + (sqlite3_int64) ((double) (last - first) * part / of); };
    if (parts < 2)
        return cuts;
    for (int part = 1; part < parts; ++part)
        cuts.lastIds.push_back (cut (part, parts));
    if (! cutNames)
        return cuts;

    std::vector<std::int64_t> sampled;
    for (int at = 0; at < parts * namesSampledPerPart; ++at)
        sampled.push_back (cut (at, parts * namesSampledPerPart));
    // In the name order of the walks themselves, so that the cuts rise as they do.
    Statement names (db, "SELECT name FROM (SELECT (SELECT file_name FROM midi_files WHERE id >= j.value ORDER BY id LIMIT 1) AS name"
                         " FROM json_each(?1) j) WHERE typeof (name) = 'text' ORDER BY name COLLATE NOCASE");
    if (! names)
        return cuts;
    const auto list = idJsonArray (sampled);
    sqlite3_bind_text (names.get(), 1, list.c_str(), (int) list.size(), SQLITE_STATIC);
    std::vector<std::string> inOrder;
    while (names.stepRow())
        inOrder.emplace_back (static_cast<const char*> (sqlite3_column_blob (names.get(), 0)),
                              (size_t) sqlite3_column_bytes (names.get(), 0));
    // An empty name opens no part: a walk from it is the walk from the start.
    for (int part = 1; part < parts && inOrder.size() >= (size_t) parts; ++part)
        if (const auto& name = inOrder[inOrder.size() * (size_t) part / (size_t) parts]; ! name.empty())
            cuts.names.push_back (name);
    Statement firstFile (db, (std::string (nameWalkFrom) + " LIMIT 1").c_str());
    for (const auto& name : cuts.names)
    {
        firstFile.resetAndClear();
        if (firstFile)
            sqlite3_bind_text (firstFile.get(), 1, name.data(), (int) name.size(), SQLITE_STATIC);
        if (! firstFile || ! firstFile.stepRow())
        {
            // Without the file a part ends at, the names are read in one part.
            cuts.names.clear();
            cuts.firstIds.clear();
            break;
        }
        cuts.firstIds.push_back (firstFile.columnInt64 (0));
    }
    return cuts;
}

// Runs `read` on a read-only connection of its own on the library file, inside one read
// that finds the state `sign` names; not at all where the file holds another state by
// then. Nothing it reads passes through another connection's page cache. `stopped`
// interrupts it. Not the library's read-only open: its schema check and functions add a
// few milliseconds, for a connection that runs one read with the settings it needs.
template <typename Stopped, typename Read>
void readOnOwnConnection (const std::string& file, const RankingSign& sign, const Stopped& stopped, Read&& read)
{
    // Reads opened side by side: one that finds the log's shared index being set up by
    // another waits a little for it instead of giving up its read.
    constexpr int busyTimeoutMs = 20;
    SqliteProcessSettings::apply();
    sqlite3* db = nullptr;
    if (! stopped() && sqlite3_open_v2 (file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
    {
        sqlite3_progress_handler (db, 1000, [] (void* test) { return (*static_cast<const Stopped*> (test))() ? 1 : 0; },
                                  const_cast<Stopped*> (&stopped));
        sqlite3_busy_timeout (db, busyTimeoutMs);
        // As the library's read-only connections read it.
        sqlite3_exec (db, QuilloDatabase::memoryMapPragma, nullptr, nullptr, nullptr);
        // Its reads walk each page once: a cache of a few pages, which the walk reuses, spares
        // mapping and faulting in fresh memory for every page read.
        sqlite3_exec (db, "PRAGMA cache_size=64", nullptr, nullptr, nullptr);
        // One read for the sign and what is read.
        if (sqlite3_exec (db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        {
            if (RankingSign::of (db) == sign)
                read (db);
            sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close_v2 (db);
}

// What a common match's first ranked read on a state of the library reads of all of it
// (the token counts, the name order), read while the ranked read goes on or ahead of it,
// each in parts side by side (see LibraryCuts), every part on a connection and thread of
// its own on the same library file: on connections that have read nothing each takes
// about as long as the rest of the ranked read. A read counts only when all its parts'
// connections read the same state of the library as the ranked read (equal known signs);
// else the ranked read reads it itself. Stopped and waited for when it goes. The thread
// that makes it.
class LibraryReadsAside
{
public:
    // A raised `cancel` stops the parts as their own end does. The parts of a read ahead of
    // any search run at a lower priority, and stop while a search's own read of the whole
    // library goes on: that search reads the same for itself, and its threads come first.
    enum class When
    {
        now,
        ahead
    };
    LibraryReadsAside (sqlite3* connection, bool readCounts, bool readNames, When when = When::now,
                       const std::atomic<bool>* cancel = nullptr)
        : readAhead (when == When::ahead), cancelled (cancel)
    {
        if (! readAhead)
            searchesReading.fetch_add (1);
        const char* path = connection != nullptr ? sqlite3_db_filename (connection, "main") : nullptr;
        if (path == nullptr || *path == '\0')
            return;
        sign = RankingSign::of (connection);
        if (! sign.isKnown())
            return;
        const std::string file (path);
        // The names first: their walk takes the longest. Where they are cut is sampled on the
        // first part's own connection, so that the ranked read goes on meanwhile and its
        // connection's cache keeps what its searches read.
        if (readNames)
            startPart (namesReaders, names, [this, file] { readNamesInParts (file); });
        if (readCounts)
        {
            const auto cuts = cutsOf (connection, false);
            const auto parts = cuts.lastIds.size() + 1;
            counts.parts.resize (parts);
            counts.left = (int) parts;
            for (size_t part = 0; part < parts; ++part)
            {
                const auto first = part == 0 ? lowestId : cuts.lastIds[part - 1] + 1;
                const auto last = part == cuts.lastIds.size() ? highestId : cuts.lastIds[part];
                countsSpans.emplace_back (first, last);
                // Room for a row of every id of its span: a list grown as the rows come is
                // mapped afresh again and again, while every other part's thread faults.
                const auto rows = (size_t) std::max<sqlite3_int64> (0, std::min (last, cuts.lastId) - std::max (first, cuts.firstId) + 1);
                const bool started = startPart (countsReaders, counts, [this, file, part, first, last, rows] {
                    readPart (file, counts, part, [&] (sqlite3* db, std::vector<FullTextRank::TokenCount>& read) {
                        read.reserve (rows);
                        // For the counts' aggregate.
                        const int columns = FullTextRank::install (db) ? fullTextColumns (db) : 0;
                        return columns > 0 && readTokenCountsBetween (db, columns, first, last, read);
                    });
                });
                if (! started)
                    countArrived (part, false);
            }
        }
    }

    ~LibraryReadsAside()
    {
        stop.store (true);
        join (namesReaders);
        join (countsReaders);
        if (! readAhead)
            searchesReading.fetch_sub (1);
    }

    // Whether a read ahead stopped for a search's own read.
    bool gaveWay() const noexcept { return gaveWayToSearch.load(); }

    LibraryReadsAside (const LibraryReadsAside&) = delete;
    LibraryReadsAside& operator= (const LibraryReadsAside&) = delete;

    // What was read at the ranked read's state; none when it was not (each waits for its read).
    TokenCounts takeTokenCounts()
    {
        join (countsReaders);
        // Put together here, not by the part that ends last: the parts are read as they end.
        if (! std::exchange (countsAllRead, false))
            return nullptr;
        return std::make_shared<FullTextRank::TokenCountParts> (FullTextRank::TokenCountParts { std::move (counts.parts) });
    }

    bool readsTokenCounts() const noexcept { return ! countsReaders.empty(); }

    // Each part of the token counts as soon as it is read, in the order the parts end, on
    // the calling thread: (its lowest and highest id, its counts); false as soon as `take`
    // refuses one, or a part was not read.
    template <typename Take>
    bool takeEachTokenCountsPart (Take&& take)
    {
        for (std::size_t taken = 0; taken < counts.parts.size(); ++taken)
        {
            std::pair<std::size_t, bool> next;
            {
                std::unique_lock<std::mutex> lock (countsLock);
                countsArrival.wait (lock, [&] { return countsArrived.size() > taken; });
                next = countsArrived[taken];
            }
            const auto& [first, last] = countsSpans[next.first];
            if (! next.second || ! take (first, last, counts.parts[next.first]))
                return false;
        }
        return true;
    }

    FullTextRank::NameOrder takeNameOrder()
    {
        join (namesReaders);
        return std::move (nameOrder);
    }

    // The name order as its parts read it, one list after another, once all are read: what
    // the list's first ids need, before every file's place is worked out from it. None
    // when they were not all read.
    const std::vector<std::vector<std::int64_t>>* nameLists()
    {
        if (namesReaders.empty())
            return nullptr;
        std::unique_lock<std::mutex> lock (namesLock);
        namesSettled.wait (lock, [this] { return namesRead.has_value(); });
        return *namesRead ? &names.parts : nullptr;
    }

private:
    // One read's parts; the part that ends last tells when all were read (allRead).
    template <typename Part>
    struct Parts
    {
        std::vector<Part> parts;
        std::atomic<int> left { 0 };
        std::atomic<bool> failed { false };
    };
    using CountsParts = Parts<std::vector<FullTextRank::TokenCount>>;
    using NamesParts = Parts<std::vector<std::int64_t>>;

    void allRead (CountsParts&) { countsAllRead = true; }

    void allRead (NamesParts& read)
    {
        settleNames (true);
        nameOrder = std::make_shared<const IdPositions> (read.parts);
    }

    // The first call tells whether the name order's parts were all read.
    void settleNames (bool read)
    {
        {
            const std::lock_guard<std::mutex> guard (namesLock);
            if (! namesRead)
                namesRead = read;
        }
        namesSettled.notify_all();
    }

    // False when the part gets no thread: the read is not whole, and the ranked read reads it.
    template <typename Read, typename Run>
    static bool startPart (std::vector<std::thread>& readers, Read& read, Run&& run)
    {
        try
        {
            readers.emplace_back (std::forward<Run> (run));
            return true;
        }
        catch (const std::system_error&)
        {
            read.failed.store (true);
            read.left.fetch_sub (1, std::memory_order_acq_rel);
            return false;
        }
    }

    void countArrived (std::size_t part, bool read)
    {
        {
            const std::lock_guard<std::mutex> guard (countsLock);
            countsArrived.emplace_back (part, read);
        }
        countsArrival.notify_all();
    }

    void arrived (CountsParts&, std::size_t part, bool read) { countArrived (part, read); }
    void arrived (NamesParts&, std::size_t, bool) {}

    // Each part fills a list of its own and hands it over once: the parts' lists lie side by
    // side, and filling them in place, the parts' threads would write the same cache lines
    // with every id.
    template <typename Read, typename ReadPart>
    void readPart (const std::string& file, Read& read, size_t part, ReadPart&& readOne)
    {
        if (readAhead)
            giveWayToOtherThreads();
        bool done = false;
        typename decltype (read.parts)::value_type own;
        readOnOwnConnection (file, sign, [this] { return stopped(); }, [&] (sqlite3* db) { done = readOne (db, own); });
        if (done)
            read.parts[part] = std::move (own);
        else
            read.failed.store (true);
        // The last part's release-acquire order makes every other part's list its own to read.
        if (read.left.fetch_sub (1, std::memory_order_acq_rel) == 1 && ! read.failed.load())
            allRead (read);
        arrived (read, part, done);
    }

    // The name order's parts: cut where names sampled on a connection of its own fall, the
    // first read on this thread, the others each on a thread that this one waits for.
    void readNamesInParts (const std::string& file)
    {
        if (readAhead)
            giveWayToOtherThreads();
        LibraryCuts cuts;
        bool sampled = false;
        readOnOwnConnection (file, sign, [this] { return stopped(); }, [&] (sqlite3* db) {
            cuts = cutsOf (db, true);
            sampled = true;
        });
        if (! sampled)
        {
            names.failed.store (true);
            settleNames (false);
            return;
        }
        names.parts.resize (cuts.names.size() + 1);
        names.left = (int) names.parts.size();
        const auto readOne = [this, &file, &cuts] (size_t part) {
            const auto from = part == 0 ? std::string() : cuts.names[part - 1];
            const auto stop = part == cuts.names.size() ? std::nullopt : std::optional<std::int64_t> (cuts.firstIds[part]);
            readPart (file, names, part, [&] (sqlite3* db, std::vector<std::int64_t>& ids) {
                ids.reserve (cuts.rowsOfANamePart());
                return readNameOrderFrom (db, from, stop, ids);
            });
        };
        std::vector<std::thread> others;
        for (size_t part = 1; part < names.parts.size(); ++part)
            startPart (others, names, [&readOne, part] { readOne (part); });
        readOne (0);
        join (others);
        settleNames (false);
    }

    static void join (std::vector<std::thread>& readers)
    {
        for (auto& reader : readers)
            if (reader.joinable())
                reader.join();
    }

    bool stopped() const noexcept
    {
        if (readAhead && searchesReading.load() > 0)
            gaveWayToSearch.store (true);
        return stop.load() || (cancelled != nullptr && cancelled->load()) || gaveWayToSearch.load();
    }

    // The calling thread's own scheduling priority (Linux sets it per thread), lowered as a
    // background job's is; left as it was where that is refused.
    static void giveWayToOtherThreads()
    {
        constexpr int backgroundNiceness = 10;
        ::setpriority (PRIO_PROCESS, (id_t) ::gettid(), backgroundNiceness);
    }

    // How many searches' own reads of the whole library go on in this process.
    static inline std::atomic<int> searchesReading { 0 };

    const bool readAhead;
    const std::atomic<bool>* const cancelled;
    mutable std::atomic<bool> gaveWayToSearch { false };
    RankingSign sign;
    std::atomic<bool> stop { false };
    CountsParts counts;
    NamesParts names;
    std::mutex namesLock;
    std::condition_variable namesSettled;
    std::optional<bool> namesRead;
    // The counts' parts: the span of ids of each, and each as it ends (whether it was read).
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> countsSpans;
    std::mutex countsLock;
    std::condition_variable countsArrival;
    std::vector<std::pair<std::size_t, bool>> countsArrived;
    bool countsAllRead = false;
    FullTextRank::NameOrder nameOrder;
    std::vector<std::thread> countsReaders, namesReaders;
};

TokenCounts takeTokenCounts (LibraryReadsAside* aside)
{
    return aside != nullptr ? aside->takeTokenCounts() : nullptr;
}

bool readsTokenCountsAside (const LibraryReadsAside* aside)
{
    return aside != nullptr && aside->readsTokenCounts();
}

bool takeEachTokenCountsPart (LibraryReadsAside& aside,
                              const std::function<bool (sqlite3_int64, sqlite3_int64, const std::vector<FullTextRank::TokenCount>&)>& take)
{
    return aside.takeEachTokenCountsPart (take);
}

// Every file's place in name order, for a match of many hits (one walk of the name index,
// or the kept one, beats looking each file up): kept, read aside meanwhile or read now,
// and then kept. None when the walk failed.
FullTextRank::NameOrder wholeNameOrder (sqlite3* db, sqlite3_int64 rowCount, FullTextRank::LibraryReads* kept, LibraryReadsAside* aside)
{
    if (kept != nullptr && kept->nameOrder != nullptr)
        return kept->nameOrder;
    auto order = aside != nullptr ? aside->takeNameOrder() : nullptr;
    if (order == nullptr)
        order = readNameOrder (db, rowCount);
    if (order != nullptr && kept != nullptr)
        kept->nameOrder = order;
    return order;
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

// Up to `most` of the hits, their files in name order (without case, then id), as the
// list's ORDER BY puts them; a file without a place is left out.
void firstInNameOrder (const std::vector<Hit>& hits, const IdPositions& places, std::size_t most, std::vector<Hit>& first)
{
    // The `most` first places met so far, the last of them on top.
    std::priority_queue<std::pair<int, std::size_t>> best; // (place, hit)
    for (std::size_t i = 0; i < hits.size() && most > 0; ++i)
        if (const int place = places.find (hits[i].id); place >= 0 && (best.size() < most || place < best.top().first))
        {
            if (best.size() == most)
                best.pop();
            best.emplace (place, i);
        }
    first.resize (best.size());
    for (auto at = first.size(); at-- > 0; best.pop())
        first[at] = hits[best.top().second];
}

// The hits that the ranked list's first `count` ids come from (count at most their number):
// those ranked before the count-th best rank, and those that share it.
struct FirstHits
{
    std::vector<Hit> before, sharing;
};

FirstHits firstHitsOf (const std::vector<Hit>& hits, size_t count)
{
    const double last = rankAt (hits, count);
    FirstHits first;
    for (const auto& hit : hits)
        if (hit.value < last)
            first.before.push_back (hit);
        else if (hit.value == last)
            first.sharing.push_back (hit);
    return first;
}

// The ids of hits in name order, stably by rank.
std::vector<std::int64_t> idsByRankOf (std::vector<Hit> inNameOrder)
{
    std::stable_sort (inNameOrder.begin(), inNameOrder.end(), [] (const Hit& a, const Hit& b) { return a.value < b.value; });
    return idsOf (inNameOrder);
}

// The first ids of the ranked list, worked out from the ranked hits before the whole list
// is put in order: the hits ranked before the count-th best rank, and the first in name
// order of those that share it. Handed over only when the list holds that many.
void offerFirstIds (const std::vector<Hit>& hits, const IdPositions& places, const LeadingIds& leading)
{
    const auto count = leading.count;
    if (count == 0 || hits.size() < count)
        return;
    const auto [before, sharing] = firstHitsOf (hits, count);
    std::vector<Hit> ordered, tied;
    firstInNameOrder (before, places, before.size(), ordered);
    auto first = idsByRankOf (std::move (ordered));
    firstInNameOrder (sharing, places, count - first.size(), tied);
    for (const auto& hit : tied)
        first.push_back (hit.id);
    leading.offer (first);
}

// As offerFirstIds, from the name order as its parts read it, before every file's place is
// worked out from it: one walk of the lists in turn, until every hit ranked before the
// count-th best rank and enough of those that share it were met. False when the hits' ids
// lie too far apart for a flag of each id of their span (the places then answer).
bool offerFirstIdsInLists (const std::vector<Hit>& hits, const std::vector<std::vector<std::int64_t>>& lists, const LeadingIds& leading)
{
    const auto count = leading.count;
    if (count == 0 || hits.size() < count)
        return true;
    // The hits come in id order.
    const auto lowest = hits.front().id;
    const auto span = (std::uint64_t) (hits.back().id - lowest) + 1;
    if (span > hits.size() * 16 + 65536)
        return false;
    const auto [before, sharing] = firstHitsOf (hits, count);
    enum : std::uint8_t { other, ranksBefore, sharesRank };
    std::vector<std::uint8_t> kind ((size_t) span, other);
    for (const auto& hit : before)
        kind[(size_t) (hit.id - lowest)] = ranksBefore;
    for (const auto& hit : sharing)
        kind[(size_t) (hit.id - lowest)] = sharesRank;

    std::vector<Hit> ordered;
    std::vector<std::int64_t> tied;
    const auto byId = [] (const Hit& hit, std::int64_t id) { return hit.id < id; };
    for (const auto& list : lists)
        for (const auto id : list)
        {
            if (ordered.size() == before.size() && tied.size() + before.size() >= count)
                break;
            const auto at = (std::uint64_t) (id - lowest);
            if (at >= span || kind[(size_t) at] == other)
                continue;
            if (kind[(size_t) at] == ranksBefore)
                ordered.push_back (*std::lower_bound (before.begin(), before.end(), id, byId));
            else if (tied.size() < count)
                tied.push_back (id);
        }
    auto first = idsByRankOf (std::move (ordered));
    tied.resize (std::min (tied.size(), count - first.size()));
    first.insert (first.end(), tied.begin(), tied.end());
    leading.offer (first);
    return true;
}
} // namespace

namespace FullTextRank
{
bool install (sqlite3* connection)
{
    auto* api = connection != nullptr ? fts5Of (connection) : nullptr;
    return api != nullptr && api->xCreateFunction (api, functionName, nullptr, rankFunction, nullptr) == SQLITE_OK
           && sqlite3_create_function_v2 (connection, "quillo_token_counts", 3, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                                          addTokenCount, endTokenCounts, nullptr)
                  == SQLITE_OK;
}

bool readLibraryReads (sqlite3* connection, LibraryReads& reads, const std::atomic<bool>* cancel)
{
    // In parts side by side, as a ranked read reads them; what they could not read (another
    // state of the library, no thread) is read here.
    if (reads.tokenCounts == nullptr || reads.nameOrder == nullptr)
    {
        LibraryReadsAside aside (connection, reads.tokenCounts == nullptr, reads.nameOrder == nullptr, LibraryReadsAside::When::ahead,
                                 cancel);
        if (reads.tokenCounts == nullptr)
            reads.tokenCounts = aside.takeTokenCounts();
        if (reads.nameOrder == nullptr)
            reads.nameOrder = aside.takeNameOrder();
        // The search reads what it stopped, and keeps it: read here, it would be read twice.
        if (aside.gaveWay())
            return false;
    }
    if (cancel != nullptr && cancel->load())
        return false;
    if (reads.tokenCounts == nullptr)
    {
        reads.tokenCounts = readAllTokenCounts (connection);
        if (reads.tokenCounts == nullptr)
            return false;
    }
    if (reads.nameOrder == nullptr)
        reads.nameOrder = readNameOrder (connection, (sqlite3_int64) reads.tokenCounts->size());
    return reads.nameOrder != nullptr;
}

namespace
{
// At most this many words stand in for a prefix; a prefix of more is merged by FTS5.
constexpr std::size_t mostPrefixWords = 16;

// The prefix of a match that is one prefix of one word, `"word"*`, as the index holds it
// (ASCII letters and digits only, which the index's tokenizer keeps as one word and folds
// to lower case only); none for any other match.
std::optional<std::string> prefixOf (std::string_view match)
{
    if (match.size() < 4 || match.front() != '"' || match.substr (match.size() - 2) != "\"*")
        return std::nullopt;
    std::string prefix (match.substr (1, match.size() - 3));
    for (auto& c : prefix)
    {
        if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::nullopt;
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    }
    return prefix;
}

// Adds one word's hits (in id order, each with its count) to `into`: a row's count of a
// prefix is the sum of its counts of the prefix's words, each place holding one word.
void addHits (std::vector<Hit>& into, std::vector<Hit> more)
{
    if (into.empty())
    {
        into = std::move (more);
        return;
    }
    std::vector<Hit> merged;
    merged.reserve (into.size() + more.size());
    auto a = into.cbegin();
    auto b = more.cbegin();
    while (a != into.cend() || b != more.cend())
    {
        if (b == more.cend() || (a != into.cend() && a->id < b->id))
            merged.push_back (*a++);
        else if (a == into.cend() || b->id < a->id)
            merged.push_back (*b++);
        else
        {
            merged.push_back ({ a->id, a->value + b->value });
            ++a;
            ++b;
        }
    }
    into = std::move (merged);
}

// The counted hits of a prefix that few words begin with, read as those words, which costs
// a fraction of FTS5's merge of the prefix's lists: the words, and each word's hits,
// straight from the index's records, or where a word's cannot be read so, one exact walk
// of it (with the state's token counts, when it holds them). The state then holds what
// ranking them needs, as a read of the prefix leaves it. False when the match is not such a
// prefix, its words cannot be read so, or a walk could not count only (the prefix is then
// read as it is).
bool readPrefixAsWords (sqlite3* connection, const char* match, ReadState& state, std::vector<Hit>& hits)
{
    const auto prefix = prefixOf (match);
    if (! prefix)
        return false;
    FullTextWordHits::Reader index (connection);
    const auto words = index.wordsStartingWith (*prefix, mostPrefixWords);
    if (! words || words->empty())
        return false;
    hits.clear();
    for (const auto& word : *words)
    {
        // Read into the list that is then ranked.
        if (std::vector<Hit> wordHits; index.read (word, wordHits))
        {
            const auto& totals = index.totals();
            state.rowCount = totals.rows;
            state.averageLength = (double) totals.tokens / (double) totals.rows;
            state.columns = totals.columns;
            addHits (hits, std::move (wordHits));
            continue;
        }
        ReadState read;
        read.db = connection;
        read.counts = state.counts;
        read.mayCountOnly = true;
        std::vector<Hit> wordHits;
        if (! readHits (connection, ("\"" + word + "\"").c_str(), read, wordHits) || ! read.countsOnly)
            return false;
        state.rowCount = read.rowCount;
        state.averageLength = read.averageLength;
        state.columns = read.columns;
        addHits (hits, std::move (wordHits));
    }
    state.started = state.countsOnly = true;
    return true;
}
} // namespace

bool rankedIds (sqlite3* connection, const char* match, std::vector<std::int64_t>& ids, LibraryReads* kept, const LeadingIds* leading)
{
    ids.clear();
    if (! ranksByDefault (connection))
        return false;

    // A common match's first ranked read on this state of the library reads the token
    // counts and the name order whole: on other connections meanwhile. They start before
    // the walk tells a common match from a rare one: started only once it does, they
    // would end later than the rest of a common match's ranked read.
    std::unique_ptr<LibraryReadsAside> aside;
    const bool countsKept = kept != nullptr && kept->tokenCounts != nullptr;
    const bool namesKept = kept != nullptr && kept->nameOrder != nullptr;
    if (! countsKept || ! namesKept)
        aside = std::make_unique<LibraryReadsAside> (connection, ! countsKept, ! namesKept);

    std::vector<Hit> hits;
    ReadState counted, ranked;
    counted.db = ranked.db = connection;
    if (kept != nullptr)
        counted.counts = ranked.counts = kept->tokenCounts.get();
    counted.aside = ranked.aside = aside.get();
    counted.mayCountOnly = true;
    if (! readPrefixAsWords (connection, match, counted, hits) && ! readHits (connection, match, counted, hits))
        return false;
    auto* state = &counted;
    if (counted.countsOnly && ! rankCounted (counted, hits))
    {
        state = &ranked;
        if (! readHits (connection, match, ranked, hits))
            return false;
    }
    if (kept != nullptr && state->readWhole != nullptr)
        kept->tokenCounts = std::move (state->readWhole);
    if (hits.empty())
        return true;
    std::vector<int> ordered;
    if ((sqlite3_int64) hits.size() * 10 >= state->rowCount)
    {
        // The name order read meanwhile hands its lists over before its places are worked out.
        const auto* lists = leading != nullptr && ! namesKept ? aside->nameLists() : nullptr;
        const bool offered = lists != nullptr && offerFirstIdsInLists (hits, *lists, *leading);
        const auto order = wholeNameOrder (connection, state->rowCount, kept, aside.get());
        if (order == nullptr)
            return false;
        if (leading != nullptr && ! offered)
            offerFirstIds (hits, *order, *leading);
        placeHits (*order, hits, ordered);
    }
    else if (! lookUpNameOrder (connection, hits, ordered))
        return false;
    idsByRank (hits, ordered, ids);
    return true;
}
} // namespace FullTextRank
