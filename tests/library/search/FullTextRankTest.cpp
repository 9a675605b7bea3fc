#include "library/search/FullTextRank.h"

#include "library/search/FullTextNameOrder.h"
#include "library/search/FullTextTokenCounts.h"
#include "library/search/FullTextWordHits.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// The list's own SQL order of a bare match: rank, then name without case, then id.
std::vector<std::int64_t> sqlOrder (sqlite3* db, const char* match)
{
    std::vector<std::int64_t> ids;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (db,
                        "SELECT m.id FROM midi_files m JOIN midi_files_fts ON midi_files_fts.rowid = m.id"
                        " WHERE midi_files_fts MATCH ?1 ORDER BY midi_files_fts.rank, m.file_name COLLATE NOCASE, m.id",
                        -1, &statement, nullptr);
    sqlite3_bind_text (statement, 1, match, -1, SQLITE_TRANSIENT);
    while (sqlite3_step (statement) == SQLITE_ROW)
        ids.push_back (sqlite3_column_int64 (statement, 0));
    sqlite3_finalize (statement);
    return ids;
}

struct FullTextRankTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (db.open (file));
        // Names repeat in other cases, descriptions vary in length and in how often a word
        // comes, so ranks tie and differ and the name order decides among equal ranks.
        ASSERT_TRUE (db.execute (
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
            " INSERT INTO midi_files (file_name, file_path, relative_path, date_added, description, instruments_data)"
            " SELECT (CASE i % 6 WHEN 0 THEN 'kick' WHEN 1 THEN 'Kick' WHEN 2 THEN 'KICK loop' WHEN 3 THEN 'Bass'"
            "   WHEN 4 THEN 'Deep House Chords' ELSE 'lead' END) || CASE WHEN i % 5 = 0 THEN '' ELSE ' ' || (i % 37) END"
            "   || '.mid', '/lib/' || i || '.mid', i || '.mid', 1,"
            "   substr('kick kick bass loop deep house deep house kick warm', 1, (i * 7) % 52),"
            "   CASE i % 4 WHEN 0 THEN 'Drums' WHEN 1 THEN 'Bass; Piano' WHEN 2 THEN 'Synth Lead' ELSE '' END FROM n"));
        // One file found only through its instruments, far from the rest.
        ASSERT_TRUE (db.execute ("INSERT INTO midi_files (id, file_name, file_path, relative_path, date_added, instruments_data)"
                                 " VALUES (900000, 'zither.mid', '/lib/z.mid', 'z.mid', 1, 'Zither')"));
    }

    // 1,800 files of ids 601 to 2400 whose names repeat in other cases and whose
    // descriptions hold a word once or twice and another or not: few ranks, long ties.
    bool addKicks()
    {
        return db.execute ("WITH RECURSIVE n(i) AS (SELECT 601 UNION ALL SELECT i + 1 FROM n WHERE i < 2400)"
                           " INSERT INTO midi_files (id, file_name, file_path, relative_path, date_added, description)"
                           " SELECT i, CASE i % 3 WHEN 0 THEN 'Kick ' WHEN 1 THEN 'kick ' ELSE 'KICK ' END || (i % 40) || '.mid',"
                           "   '/lib/k' || i || '.mid', 'k' || i || '.mid', 1, substr('kick kick tight', 1, 5 + i % 11) FROM n");
    }

    // 400 files of one name in three cases, half with descriptions of every length: ranks
    // of many values.
    bool addSnares()
    {
        return db.execute ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                           " INSERT INTO midi_files (file_name, file_path, relative_path, date_added, description)"
                           " SELECT CASE i % 3 WHEN 0 THEN 'Snare' WHEN 1 THEN 'snare' ELSE 'SNARE' END || '.mid',"
                           "   '/lib/s' || i || '.mid', 's' || i || '.mid', 1,"
                           "   CASE WHEN i % 2 = 0 THEN 'brush ' || substr(replace(hex(zeroblob(i)), '00', 'tap '), 1, i * 2)"
                           "   END FROM n");
    }

    juce::File file = quillo::test::freshLibraryFile ("full-text-rank");
    QuilloDatabase db;
};
} // namespace

// Dense and sparse matches, prefixes, phrases, columns and OR: the same ids in the same
// order as the SQL, ties and all; read afresh, and with what the common matches read of
// the whole library kept from one match to the next.
TEST_F (FullTextRankTest, RanksEveryMatchInTheOrderOfTheSql)
{
    FullTextRank::LibraryReads kept;
    // A connection's room, kept from match to match, holds what the one before left.
    FullTextRank::RankRoom room;
    for (auto* reads : { (FullTextRank::LibraryReads*) nullptr, &kept })
        for (auto* held : { (FullTextRank::RankRoom*) nullptr, &room })
            for (const char* match : { "\"kick\"*", "\"kick\"", "\"bass\"* OR \"lead\"*", "\"deep house\"*", "file_name : \"kick\"*",
                                       "\"kick\"* \"loop\"*", "\"warm\"*", "\"zither\"*", "description : \"house\"", "\"nothing\"*" })
            {
                const auto expected = sqlOrder (db.connection(), match);
                std::vector<std::int64_t> ids { 7 };
                ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids, reads, nullptr, held)) << match;
                EXPECT_EQ (ids, expected) << match << (reads != nullptr ? " (kept)" : "") << (held != nullptr ? " (room)" : "");
            }
    ASSERT_NE (kept.nameOrder, nullptr);
    ASSERT_NE (kept.tokenCounts, nullptr);
    EXPECT_EQ (kept.tokenCounts->size(), 601u);
    std::vector<std::int64_t> ids;
    ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), "\"kick\"*", ids));
    EXPECT_GT (ids.size(), 300u);
}

// Common matches whose ranks take many values (descriptions of every length), with ties
// among files of one name in several cases: the same order as the SQL, read afresh and
// with the whole library's reads kept.
TEST_F (FullTextRankTest, RanksCommonMatchesOfManyRankValuesAsTheSql)
{
    ASSERT_TRUE (addSnares());
    FullTextRank::LibraryReads kept;
    for (auto* reads : { (FullTextRank::LibraryReads*) nullptr, &kept })
        for (const char* match : { "\"brush\"", "\"snare\"", "\"tap\"" })
        {
            const auto expected = sqlOrder (db.connection(), match);
            ASSERT_GT (expected.size(), 190u) << match;
            std::vector<std::int64_t> ids;
            ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids, reads)) << match;
            EXPECT_EQ (ids, expected) << match << (reads != nullptr ? " (kept)" : "");
        }
}

// A common match in a library whose whole reads (the token counts, the name order) are
// read in parts side by side, cut among names that differ only in case: the same ids in
// the same order as the SQL, and every row's token count kept.
TEST_F (FullTextRankTest, RanksACommonMatchReadInPartsAsTheSql)
{
    ASSERT_TRUE (db.execute ("DELETE FROM midi_files WHERE id = 900000"));
    ASSERT_TRUE (addKicks());
    for (const bool readFirst : { false, true })
        for (const char* match : { "\"kick\"*", "\"kick\"" })
        {
            // Read ahead as the warm-up reads them, or while the ranked read goes on.
            FullTextRank::LibraryReads kept;
            if (readFirst)
            {
                ASSERT_TRUE (FullTextRank::readLibraryReads (db.connection(), kept));
            }
            const auto expected = sqlOrder (db.connection(), match);
            ASSERT_GT (expected.size(), 2000u) << match;
            std::vector<std::int64_t> ids;
            ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids, &kept)) << match;
            EXPECT_EQ (ids, expected) << match << (readFirst ? " (read first)" : "");
            ASSERT_NE (kept.tokenCounts, nullptr);
            EXPECT_EQ (kept.tokenCounts->size(), 2400u);
        }

    // Raised before the reads, the cancel flag stops them all.
    const std::atomic<bool> cancel { true };
    FullTextRank::LibraryReads none;
    EXPECT_FALSE (FullTextRank::readLibraryReads (db.connection(), none, &cancel));
    EXPECT_EQ (none.tokenCounts, nullptr);
    EXPECT_EQ (none.nameOrder, nullptr);
}

// A prefix that a few words begin with is read as those words, with the whole library's
// reads kept or read meanwhile: rows holding several of them, some more than once and in
// more than one column, and prefixes in upper case, of one word, of many and of none, in
// the same order as the SQL's prefix match.
TEST_F (FullTextRankTest, RanksAPrefixReadAsTheIndexsWordsAsTheSql)
{
    ASSERT_TRUE (db.execute (
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
        " INSERT INTO midi_files (file_name, file_path, relative_path, date_added, description, instruments_data)"
        " SELECT (CASE i % 4 WHEN 0 THEN 'Kicks' WHEN 1 THEN 'kicker kick' WHEN 2 THEN 'KICKDRUM' ELSE 'snare' END) || ' '"
        "   || (i % 23) || '.mid', '/lib/p' || i || '.mid', 'p' || i || '.mid', 1,"
        "   substr('kick kicks kicking kicked kick', 1, (i * 5) % 31), CASE i % 3 WHEN 0 THEN 'Kicks' ELSE '' END FROM n"));
    ASSERT_EQ (FullTextWordHits::Reader (db.connection()).wordsStartingWith ("kick", 16),
               (std::vector<std::string> { "kick", "kickdrum", "kicke", "kicked", "kicker", "kicki", "kickin", "kicking", "kicks" }));
    for (const bool keep : { false, true })
    {
        FullTextRank::LibraryReads kept;
        if (keep)
        {
            ASSERT_TRUE (FullTextRank::readLibraryReads (db.connection(), kept));
        }
        FullTextRank::RankRoom room;
        for (auto* held : { (FullTextRank::RankRoom*) nullptr, &room })
            for (const char* match : { "\"kick\"*", "\"KICK\"*", "\"kicks\"*", "\"kickdrum\"*", "\"k\"*", "\"1\"*", "\"zither\"*", "\"nothing\"*" })
            {
                const auto expected = sqlOrder (db.connection(), match);
                std::vector<std::int64_t> ids { 7 };
                ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids, keep ? &kept : nullptr, nullptr, held)) << match;
                EXPECT_EQ (ids, expected) << match << (keep ? " (kept)" : "") << (held != nullptr ? " (room)" : "");
            }
    }
}

// The room made ahead for every file is where a common match, a prefix of many words and a
// rare match put their hits and order: nothing is moved to fresh memory while the first
// page waits, and the list is the SQL's.
TEST_F (FullTextRankTest, PutsAMatchsListsInTheRoomMadeAhead)
{
    ASSERT_TRUE (addKicks());
    FullTextRank::LibraryReads kept;
    ASSERT_TRUE (FullTextRank::readLibraryReads (db.connection(), kept));
    FullTextRank::RankRoom room;
    room.makeFor (kept.tokenCounts->size());
    const auto* hits = room.hits.data();
    const auto* order = room.order.data();
    ASSERT_NE (hits, nullptr);
    ASSERT_NE (order, nullptr);
    for (const char* match : { "\"kick\"*", "\"k\"*", "\"kick\"", "\"zither\"*" })
    {
        std::vector<std::int64_t> ids;
        ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids, &kept, nullptr, &room)) << match;
        EXPECT_EQ (ids, sqlOrder (db.connection(), match)) << match;
        EXPECT_EQ (room.hits.data(), hits) << match;
        EXPECT_EQ (room.order.data(), order) << match;
    }
}

// A common match's first ids, handed over before the whole list is in order: the same as
// the SQL's first ones, for counts that end inside a run of equal ranks and between runs,
// on matches whose ranks mostly tie and mostly differ, of one word and of several, read
// afresh (then before every file's place in name order is worked out) and with the whole
// library's reads kept. A list shorter than the count hands nothing over; a rare match's
// list, whose files are looked up, may come whole.
TEST_F (FullTextRankTest, HandsOverTheFirstIdsOfTheListAsTheSqlOrdersThem)
{
    ASSERT_TRUE (addKicks());
    ASSERT_TRUE (addSnares());
    const auto files = (size_t) quillo::test::connectionInt (db.connection(), "SELECT COUNT(*) FROM midi_files");
    for (const bool keep : { false, true })
        for (const char* match : { "\"kick\"*", "\"tight\"", "\"tap\"", "\"snare\"", "\"bass\"* OR \"lead\"*", "\"zither\"*" })
        {
            const auto expected = sqlOrder (db.connection(), match);
            for (const size_t count : { (size_t) 1, (size_t) 2, (size_t) 7, (size_t) 60, (size_t) 199, (size_t) 250, (size_t) 333, expected.size(), expected.size() + 1 })
            {
                SCOPED_TRACE (juce::String (match) + " " + juce::String ((int) count) + (keep ? " (kept)" : ""));
                FullTextRank::LibraryReads kept;
                if (keep)
                {
                    ASSERT_TRUE (FullTextRank::readLibraryReads (db.connection(), kept));
                }
                std::vector<std::vector<std::int64_t>> handed;
                bool placesWorkedOut = false;
                const LeadingIds leading { count, [&] (const std::vector<std::int64_t>& first) {
                                              handed.push_back (first);
                                              placesWorkedOut = kept.nameOrder != nullptr;
                                          } };
                std::vector<std::int64_t> ids;
                ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids, &kept, &leading));
                EXPECT_EQ (ids, expected);
                if (count > expected.size())
                {
                    EXPECT_TRUE (handed.empty());
                    continue;
                }
                if (expected.size() * 10 >= files)
                {
                    EXPECT_EQ (handed.size(), 1u);
                    EXPECT_EQ (placesWorkedOut, keep);
                }
                for (const auto& first : handed)
                    EXPECT_EQ (first, std::vector<std::int64_t> (expected.begin(), expected.begin() + (std::ptrdiff_t) count));
            }
        }
}

// A read of the whole library ahead of any search (the warm-up's, on another connection)
// stops while a ranked read in the process reads it for itself, which keeps what it read;
// once that read has ended, a read ahead reads it all again.
TEST_F (FullTextRankTest, AReadAheadGivesWayToARankedReadOfTheWholeLibrary)
{
    ASSERT_TRUE (addKicks());
    QuilloDatabase other;
    ASSERT_TRUE (other.openReadOnly (file));
    FullTextRank::LibraryReads ahead;
    std::optional<bool> readAhead;
    // Handed over while the ranked read's own read of the library still goes on.
    const LeadingIds leading { 7, [&] (const std::vector<std::int64_t>&) { readAhead = FullTextRank::readLibraryReads (other.connection(), ahead); } };
    FullTextRank::LibraryReads kept;
    std::vector<std::int64_t> ids;
    ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), "\"kick\"*", ids, &kept, &leading));
    EXPECT_EQ (ids, sqlOrder (db.connection(), "\"kick\"*"));
    ASSERT_TRUE (readAhead.has_value());
    EXPECT_FALSE (*readAhead);
    ASSERT_NE (kept.tokenCounts, nullptr);
    EXPECT_NE (kept.nameOrder, nullptr);

    ASSERT_TRUE (FullTextRank::readLibraryReads (other.connection(), ahead));
    ASSERT_NE (ahead.tokenCounts, nullptr);
    EXPECT_EQ (ahead.tokenCounts->size(), kept.tokenCounts->size());
    EXPECT_NE (ahead.nameOrder, nullptr);
}

// A word in every column of many files, often, and far into long texts (positions past
// one byte, lists that go on in another column): each file's count of it decides its
// rank, so the order is the SQL's only where every count is right.
TEST_F (FullTextRankTest, CountsAWordInEveryColumnAndFarIntoLongTextsAsTheSql)
{
    ASSERT_TRUE (db.execute ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120)"
                             " INSERT INTO midi_files (file_name, file_path, relative_path, date_added, description, instruments_data)"
                             " SELECT 'Tom ' || (i % 9) || '.mid', '/lib/t' || i || '.mid', 't' || i || '.mid', 1,"
                             "   substr(replace(hex(zeroblob(200)), '00', 'pad '), 1, (i * 37) % 800)"
                             "   || substr(' tom tom tom', 1, 4 * (i % 4)),"
                             "   CASE i % 3 WHEN 0 THEN 'Tom; Tom' WHEN 1 THEN 'Tom' ELSE 'Piano' END FROM n"));
    for (const char* match : { "\"tom\"", "\"tom\"*", "\"to\"*" })
    {
        const auto expected = sqlOrder (db.connection(), match);
        ASSERT_GT (expected.size(), 100u) << match;
        std::vector<std::int64_t> ids;
        ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids)) << match;
        EXPECT_EQ (ids, expected) << match;
    }
}

// Only the default rank is read here; a malformed match or another rank setting leaves
// the order to SQL.
TEST_F (FullTextRankTest, LeavesWhatItCannotRankToTheSql)
{
    std::vector<std::int64_t> ids { 7 };
    EXPECT_FALSE (FullTextRank::rankedIds (db.connection(), "\"kick", ids));
    EXPECT_TRUE (ids.empty());
    EXPECT_FALSE (FullTextRank::rankedIds (db.connection(), "nocolumn : kick", ids));

    ASSERT_TRUE (db.execute ("INSERT INTO midi_files_fts (midi_files_fts, rank) VALUES ('rank', 'bm25(10.0, 1.0, 1.0)')"));
    ids = { 7 };
    EXPECT_FALSE (FullTextRank::rankedIds (db.connection(), "\"kick\"*", ids));
    EXPECT_TRUE (ids.empty());
}

// A write inside an open transaction is seen by the next read on the connection.
TEST_F (FullTextRankTest, ReadsTheConnectionsOwnUncommittedWrites)
{
    ASSERT_TRUE (db.execute ("BEGIN"));
    ASSERT_TRUE (db.execute ("INSERT INTO midi_files (file_name, file_path, relative_path, date_added, description)"
                             " VALUES ('Kick Kick.mid', '/lib/kk.mid', 'kk.mid', 1, 'kick')"));
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET description = 'kick kick kick' WHERE id = 2"));
    std::vector<std::int64_t> ids;
    ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), "\"kick\"*", ids));
    EXPECT_EQ (ids, sqlOrder (db.connection(), "\"kick\"*"));
    ASSERT_TRUE (db.execute ("COMMIT"));
}

// A stored token count that only FTS5 itself reads (its first column's count written in
// five bytes instead of one) leaves that row's rank to FTS5, for single words and for
// several, read afresh or with the counts kept: the same order as the SQL.
TEST_F (FullTextRankTest, RanksARowWhoseTokenCountOnlyFts5ReadsAsTheSql)
{
    ASSERT_TRUE (db.execute ("UPDATE midi_files_fts_docsize SET sz = x'80808080' || sz"
                             " WHERE id = (SELECT min(rowid) FROM midi_files_fts WHERE midi_files_fts MATCH 'kick')"
                             " AND substr(hex(sz), 1, 1) < '8'"));
    ASSERT_EQ (sqlite3_changes (db.connection()), 1);
    for (const bool keep : { false, true })
    {
        FullTextRank::LibraryReads kept;
        if (keep)
        {
            ASSERT_TRUE (FullTextRank::readLibraryReads (db.connection(), kept));
        }
        for (const char* match : { "\"kick\"*", "\"zither\"*", "\"kick\"* \"loop\"*" })
        {
            const auto expected = sqlOrder (db.connection(), match);
            ASSERT_FALSE (expected.empty()) << match;
            std::vector<std::int64_t> ids;
            ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids, keep ? &kept : nullptr)) << match;
            EXPECT_EQ (ids, expected) << match << (keep ? " (kept)" : "");
        }
    }
}

// Names changed by another connection while this one's read is open: the ranks and the
// order of ties are those of the library this read sees, read afresh and with nothing of
// the library kept yet.
TEST_F (FullTextRankTest, RanksTheLibraryItsOwnReadSees)
{
    ASSERT_TRUE (db.execute ("BEGIN"));
    const auto before = sqlOrder (db.connection(), "\"kick\"*");
    ASSERT_GT (before.size(), 300u);
    {
        QuilloDatabase other;
        ASSERT_TRUE (other.open (file));
        ASSERT_TRUE (other.execute ("UPDATE midi_files SET file_name = 'zz ' || file_name WHERE id % 3 = 0"));
    }
    for (const bool keep : { false, true })
    {
        FullTextRank::LibraryReads kept;
        std::vector<std::int64_t> ids;
        ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), "\"kick\"*", ids, keep ? &kept : nullptr));
        EXPECT_EQ (ids, before) << (keep ? " (kept)" : "");
    }
    ASSERT_TRUE (db.execute ("COMMIT"));
    EXPECT_NE (sqlOrder (db.connection(), "\"kick\"*"), before);
}

namespace
{
// Files of chosen ids whose token count is known: the name's two ("w", "mid") and a
// description of `words` words.
struct TokenCountsTest : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (db.open (file)); }

    bool add (std::int64_t id, int words)
    {
        LibraryStatement insert (db.connection(),
                                          "INSERT INTO midi_files (id, file_name, file_path, relative_path, date_added, description)"
                                          " VALUES (?1, 'w.mid', '/lib/' || ?1 || '.mid', ?1 || '.mid', 1,"
                                          " rtrim(replace(hex(zeroblob(?2)), '00', 't ')))");
        insert.bind (1, id);
        insert.bind (2, (std::int64_t) words);
        return insert.stepDone();
    }

    juce::File file = quillo::test::freshLibraryFile ("token-counts");
    QuilloDatabase db;
};

constexpr std::int64_t largestId = std::numeric_limits<std::int64_t>::max();
constexpr int leftToFts5 = -1;
} // namespace

// Every row's count by its id, through gaps short and long, at id 0 and the largest id,
// and for a count too large for its place: found in id order with one cursor, as a ranking
// looks them up, and each with a cursor of its own; none for an id without a row. A ranked
// read with these counts orders the match as the SQL does.
TEST_F (TokenCountsTest, FindsEveryRowsCountByIdThroughGapsAsFts5CountsIt)
{
    // id, words of its description (its count is two more)
    const std::vector<std::pair<std::int64_t, int>> rows { { 0, 1 },  { 1, 0 },     { 2, 4 },     { 5, 2 },     { 6, 3 },
                                                           { 40, 1 }, { 41, 2 },    { 50, 65532 }, { 51, 65533 }, { 1000, 5 },
                                                           { largestId, 3 } };
    for (const auto& [id, words] : rows)
        ASSERT_TRUE (add (id, words)) << id;
    const auto counts = FullTextTokenCounts::readAllTokenCounts (db.connection());
    ASSERT_NE (counts, nullptr);
    EXPECT_EQ (counts->size(), rows.size());

    // id, count (leftToFts5: none held)
    const std::vector<std::pair<std::int64_t, int>> cases {
        { -1, leftToFts5 },  { 0, 3 },           { 1, 2 },  { 2, 6 },  { 3, leftToFts5 },
        { 4, leftToFts5 },   { 5, 4 },           { 6, 5 },  { 7, leftToFts5 },
        { 39, leftToFts5 },  { 40, 3 },          { 41, 4 }, { 42, leftToFts5 },
        { 50, 65534 },       { 51, leftToFts5 }, // 65535 tokens: more than a place holds
        { 999, leftToFts5 }, { 1000, 7 },        { 1001, leftToFts5 },
        { largestId - 1, leftToFts5 }, { largestId, 5 },
    };
    std::size_t cursor = 0;
    for (const auto& [id, expected] : cases)
    {
        int inOrder = leftToFts5, alone = leftToFts5;
        std::size_t own = 0;
        EXPECT_EQ (FullTextTokenCounts::findTokenCount (counts->runs, cursor, id, inOrder), expected != leftToFts5) << id;
        EXPECT_EQ (FullTextTokenCounts::findTokenCount (counts->runs, own, id, alone), expected != leftToFts5) << id;
        if (expected != leftToFts5)
        {
            EXPECT_EQ (inOrder, expected) << id;
            EXPECT_EQ (alone, expected) << id;
        }
    }

    FullTextRank::LibraryReads kept;
    kept.tokenCounts = counts;
    kept.nameOrder = FullTextNameOrder::readNameOrder (db.connection(), (std::int64_t) rows.size());
    for (const char* match : { "\"t\"", "\"w\"*" })
    {
        std::vector<std::int64_t> ids;
        ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), match, ids, &kept)) << match;
        EXPECT_EQ (ids, sqlOrder (db.connection(), match)) << match;
    }
}

// Rows added after the counts were read (in a gap the counts keep places for, and past
// their last row) have no count in them: a ranked read with those counts leaves each such
// row to FTS5, and orders the match as the SQL does.
TEST_F (TokenCountsTest, LeavesARowAddedAfterTheCountsWereReadToFts5)
{
    for (const auto& [id, words] : std::vector<std::pair<std::int64_t, int>> { { 1, 1 }, { 2, 2 }, { 4, 1 }, { 5, 3 }, { 6, 1 } })
        ASSERT_TRUE (add (id, words)) << id;
    const auto counts = FullTextTokenCounts::readAllTokenCounts (db.connection());
    ASSERT_NE (counts, nullptr);
    ASSERT_TRUE (add (3, 2));
    ASSERT_TRUE (add (7, 1));

    for (const std::int64_t id : { 3, 7 })
    {
        std::size_t cursor = 0;
        int tokens = 0;
        EXPECT_FALSE (FullTextTokenCounts::findTokenCount (counts->runs, cursor, id, tokens)) << id;
    }
    FullTextRank::LibraryReads kept;
    kept.tokenCounts = counts;
    kept.nameOrder = FullTextNameOrder::readNameOrder (db.connection(), 7);
    std::vector<std::int64_t> ids;
    ASSERT_TRUE (FullTextRank::rankedIds (db.connection(), "\"t\"", ids, &kept));
    EXPECT_EQ (ids, sqlOrder (db.connection(), "\"t\""));
    EXPECT_EQ (ids.size(), 7u);
}

// An empty library's counts hold no row, and find none.
TEST_F (TokenCountsTest, HoldsNoCountOfAnEmptyLibrary)
{
    const auto counts = FullTextTokenCounts::readAllTokenCounts (db.connection());
    ASSERT_NE (counts, nullptr);
    EXPECT_EQ (counts->size(), 0u);
    std::size_t cursor = 0;
    int tokens = 0;
    EXPECT_FALSE (FullTextTokenCounts::findTokenCount (counts->runs, cursor, 1, tokens));
}
