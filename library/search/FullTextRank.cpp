#include "library/search/FullTextRank.h"

#include "library/search/FullTextHit.h"
#include "library/search/FullTextNameOrder.h"
#include "library/search/FullTextRankFunction.h"
#include "library/search/FullTextRankOrder.h"
#include "library/search/FullTextTokenCounts.h"
#include "library/search/FullTextWordHits.h"
#include "library/search/LibraryReadsAside.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
using FullTextNameOrder::lookUpNameOrder;
using FullTextNameOrder::placeHits;
using FullTextNameOrder::readNameOrder;
using FullTextRankFunction::rankCounted;
using FullTextRankFunction::ranksByDefault;
using FullTextRankFunction::readHits;
using FullTextRankFunction::ReadState;
using FullTextRankOrder::idsByRank;
using FullTextRankOrder::offerFirstIds;
using FullTextRankOrder::offerFirstIdsInLists;
using FullTextTokenCounts::readAllTokenCounts;

// A hit's value is its rank; of a read that counts only, the row's count of the phrase
// until it is ranked.
using Hit = FullTextHit;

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
} // namespace

namespace FullTextRank
{
void RankRoom::makeFor (std::size_t rows)
{
    // Written through once: reserved memory is only mapped when first touched.
    if (hits.capacity() < rows)
    {
        hits.clear();
        hits.resize (rows);
    }
    if (order.capacity() < rows)
    {
        order.clear();
        order.resize (rows);
    }
    hits.clear();
    order.clear();
}

bool install (sqlite3* connection)
{
    return FullTextRankFunction::install (connection) && FullTextTokenCounts::install (connection);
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
// Merged from the back inside `into`, which keeps its room: grown to the rows of both
// first, every place written lies at or after the place of the next row of `into` read.
void addHits (std::vector<Hit>& into, const std::vector<Hit>& more)
{
    std::size_t both = 0;
    for (std::size_t a = 0, b = 0; a < into.size() && b < more.size();)
    {
        const auto left = into[a].id, right = more[b].id;
        both += left == right ? 1 : 0;
        a += left <= right ? 1 : 0;
        b += right <= left ? 1 : 0;
    }
    auto a = into.size(), b = more.size();
    into.resize (a + b - both);
    for (auto to = into.size(); b > 0;)
    {
        if (a > 0 && into[a - 1].id > more[b - 1].id)
            into[--to] = into[--a];
        else if (a > 0 && into[a - 1].id == more[b - 1].id)
        {
            --a;
            into[--to] = { into[a].id, into[a].value + more[--b].value };
        }
        else
            into[--to] = more[--b];
    }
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
    std::vector<Hit> wordHits;
    for (const auto& word : *words)
    {
        // The first word is read into the list that is then ranked.
        auto& into = hits.empty() ? hits : wordHits;
        if (index.read (word, into))
        {
            const auto& totals = index.totals();
            state.rowCount = totals.rows;
            state.averageLength = (double) totals.tokens / (double) totals.rows;
            state.columns = totals.columns;
            if (&into != &hits)
                addHits (hits, wordHits);
            continue;
        }
        // What the read left is not the word's.
        into.clear();
        ReadState read;
        read.db = connection;
        read.counts = state.counts;
        read.mayCountOnly = true;
        if (! readHits (connection, ("\"" + word + "\"").c_str(), read, wordHits) || ! read.countsOnly)
            return false;
        state.rowCount = read.rowCount;
        state.averageLength = read.averageLength;
        state.columns = read.columns;
        addHits (hits, wordHits);
    }
    state.started = state.countsOnly = true;
    return true;
}
} // namespace

bool rankedIds (sqlite3* connection, const char* match, std::vector<std::int64_t>& ids, LibraryReads* kept, const LeadingIds* leading,
                RankRoom* room)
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

    RankRoom ownRoom;
    auto& hits = room != nullptr ? room->hits : ownRoom.hits;
    hits.clear();
    ReadState counted, ranked;
    counted.db = ranked.db = connection;
    if (kept != nullptr)
        counted.counts = ranked.counts = kept->tokenCounts.get();
    counted.aside = ranked.aside = aside.get();
    counted.mayCountOnly = true;
    if (! readPrefixAsWords (connection, match, counted, hits) && ! readHits (connection, match, counted, hits))
        return false;
    auto* state = &counted;
    // Only a ranking of the first page's hits tallies their ranks.
    FullTextRankTally tally;
    if (counted.countsOnly && ! rankCounted (counted, hits, leading != nullptr ? &tally : nullptr))
    {
        state = &ranked;
        tally.clear();
        if (! readHits (connection, match, ranked, hits))
            return false;
    }
    if (kept != nullptr && state->readWhole != nullptr)
        kept->tokenCounts = std::move (state->readWhole);
    if (hits.empty())
        return true;
    auto& ordered = room != nullptr ? room->order : ownRoom.order;
    ordered.clear();
    if ((sqlite3_int64) hits.size() * 10 >= state->rowCount)
    {
        // The name order read meanwhile hands its lists over before its places are worked out.
        const auto* lists = leading != nullptr && ! namesKept ? aside->nameLists() : nullptr;
        const bool offered = lists != nullptr && offerFirstIdsInLists (hits, *lists, *leading, tally);
        const auto order = wholeNameOrder (connection, state->rowCount, kept, aside.get());
        if (order == nullptr)
            return false;
        if (leading != nullptr && ! offered)
            offerFirstIds (hits, *order, *leading, tally);
        placeHits (*order, hits, ordered);
    }
    else if (! lookUpNameOrder (connection, hits, ordered))
        return false;
    idsByRank (hits, ordered, ids);
    return true;
}
} // namespace FullTextRank

