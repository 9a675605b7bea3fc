#include "library/search/FullTextRankFunction.h"

#include "library/db/LibraryConnection.h"
#include "library/search/LibraryReadsAside.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
using FullTextRankFunction::Hit;
using FullTextRankFunction::ReadState;
using FullTextTokenCounts::decodeTokenCount;
using FullTextTokenCounts::findTokenCount;
using FullTextTokenCounts::readAllTokenCounts;
using FullTextTokenCounts::readSmallVarint;
using Statement = LibraryStatement;

constexpr const char* functionName = "quillo_rank";
constexpr const char* readStateType = "quillo_rank_read";

// FTS5's bm25() parameters.
constexpr double k1 = 1.2;
constexpr double b = 0.75;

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

// The row's token count, from the counts held or from the walk of their table; false
// when it cannot be read this way.
bool readTokenCount (ReadState& state, sqlite3_int64 rowid, int columns, int& tokens)
{
    if (state.counts != nullptr)
        return findTokenCount (state.counts->runs, state.countsAt, rowid, tokens);
    if (! moveSizesTo (state, rowid))
        return false;
    return decodeTokenCount (static_cast<const unsigned char*> (sqlite3_column_blob (state.sizes, 1)), sqlite3_column_bytes (state.sizes, 1),
                             columns, tokens);
}

// Every row's count, as read aside or read here.
void readWholeTokenCounts (ReadState& state, int columns, sqlite3_int64 rows)
{
    state.readWhole = state.aside != nullptr ? state.aside->takeTokenCounts() : nullptr;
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
} // namespace

namespace FullTextRankFunction
{
void ReadState::endSizes()
{
    sqlite3_finalize (sizes);
    sizes = nullptr;
    sizesAtRow = false;
}

ReadState::~ReadState()
{
    endSizes();
}

bool install (sqlite3* connection)
{
    auto* api = connection != nullptr ? fts5Of (connection) : nullptr;
    return api != nullptr && api->xCreateFunction (api, functionName, nullptr, rankFunction, nullptr) == SQLITE_OK;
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
bool rankCounted (ReadState& state, std::vector<Hit>& hits, FullTextRankTally* tally)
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
    // The hits of each pair, while every hit's pair is a small one.
    std::vector<std::size_t> hitsOfPair (tally != nullptr ? keptCounts * keptLengths : 0, 0);
    bool tallied = tally != nullptr;
    if (tally != nullptr)
        tally->clear();
    const auto tallyRanks = [&] {
        for (std::size_t at = 0; tallied && at < hitsOfPair.size(); ++at)
            if (hitsOfPair[at] > 0)
                tally->emplace_back (keptRanks[at], hitsOfPair[at]);
    };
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
            if (tallied)
                ++hitsOfPair[at];
        }
        else
        {
            hit.value = rankOf (hit.value, tokens);
            tallied = false;
        }
        return ! std::isnan (hit.value);
    };

    // As chooseTokenCounts decides at the first row. The counts read aside in parts are
    // ranked by part as each is read, while the others are still read.
    bool rankedAny = false;
    if (state.counts == nullptr && found * 10 >= rows && state.aside != nullptr && state.aside->readsTokenCounts())
    {
        const auto ranked = state.aside->takeEachTokenCountsPart ([&] (std::int64_t first, std::int64_t last,
                                                                       const std::vector<FullTextRank::TokenCountRun>& counts) {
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
            tallyRanks();
            return true;
        }
        // A hit ranked already cannot be ranked again: the read with ranks answers. With none
        // ranked, the counts are read here, as where none were read aside.
        if (rankedAny)
            return false;
    }
    if (state.counts == nullptr && found * 10 >= rows)
        readWholeTokenCounts (state, state.columns, rows);
    // With every row's count held, each hit's is one load in the loop itself: a call per hit
    // costs more than the load.
    const auto* runs = state.counts != nullptr ? &state.counts->runs : nullptr;
    for (auto& hit : hits)
    {
        int tokens = 0;
        const bool counted = runs != nullptr ? findTokenCount (*runs, state.countsAt, hit.id, tokens)
                                             : readTokenCount (state, hit.id, state.columns, tokens);
        if (! counted || ! rank (hit, tokens))
            return false;
    }
    state.endSizes();
    tallyRanks();
    return true;
}
} // namespace FullTextRankFunction
