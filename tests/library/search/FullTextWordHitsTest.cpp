#include "library/search/FullTextWordHits.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using FullTextWordHits::Hit;
using FullTextWordHits::Reader;

// FTS5's own reading of the index: each row holding the word, with its count of places.
std::vector<std::pair<std::int64_t, int>> fts5Hits (QuilloDatabase& db, const std::string& word)
{
    std::vector<std::pair<std::int64_t, int>> hits;
    LibraryStatement places (db.connection(), "SELECT doc, count(*) FROM temp.quillo_test_instances WHERE term = ?1"
                                                       " GROUP BY doc ORDER BY doc");
    sqlite3_bind_text (places.get(), 1, word.data(), (int) word.size(), SQLITE_TRANSIENT);
    while (places.stepRow())
        hits.emplace_back (places.columnInt64 (0), places.columnInt (1));
    return hits;
}

std::vector<std::pair<std::int64_t, int>> pairsOf (const std::vector<Hit>& hits)
{
    std::vector<std::pair<std::int64_t, int>> pairs;
    for (const auto& hit : hits)
        pairs.emplace_back (hit.id, (int) hit.value);
    return pairs;
}

struct FullTextWordHitsTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (db.open (file));
        ASSERT_TRUE (db.execute ("CREATE VIRTUAL TABLE temp.quillo_test_instances USING fts5vocab(main, 'midi_files_fts', 'instance')"));
        ASSERT_TRUE (db.execute ("CREATE VIRTUAL TABLE temp.quillo_test_words USING fts5vocab(main, 'midi_files_fts', 'row')"));
    }

    bool setting (const char* name, int value)
    {
        return db.execute (("INSERT INTO midi_files_fts (midi_files_fts, rank) VALUES ('" + juce::String (name) + "', "
                            + juce::String (value) + ")")
                               .toRawUTF8());
    }

    // Files numbered from `first`: names, descriptions of every length up to long ones
    // that hold a word many times, and instruments, so that words end and start pages,
    // doclists and position lists run on over pages, and rows hold words in several columns.
    bool addFiles (int first, int count)
    {
        return db.execute (("WITH RECURSIVE n(i) AS (SELECT " + juce::String (first) + " UNION ALL SELECT i + 1 FROM n WHERE i < "
                            + juce::String (first + count - 1)
                            + ") INSERT INTO midi_files (id, file_name, file_path, relative_path, date_added, description, instruments_data)"
                              " SELECT i, (CASE i % 5 WHEN 0 THEN 'Kick' WHEN 1 THEN 'tom loop' WHEN 2 THEN 'Bass ' || (i % 7) WHEN 3"
                              "   THEN 'kickdrum' ELSE 'pad' END) || ' ' || (i % 41) || '.mid', '/lib/' || i || '.mid', i || '.mid', 1,"
                              "   substr(replace(hex(zeroblob(150)), '00', CASE i % 3 WHEN 0 THEN 'tom ' WHEN 1 THEN 'kick pad '"
                              "   ELSE 'w' || (i % 13) || ' ' END), 1, (i * 37) % 900),"
                              "   CASE i % 4 WHEN 0 THEN 'Tom; Kick' WHEN 1 THEN 'Bass' WHEN 2 THEN '' ELSE 'Tom Tom' END FROM n")
                               .toRawUTF8());
    }

    // Every word of the index read both ways, and the totals FTS5 reports.
    void expectEveryWordAsFts5 (const char* state)
    {
        SCOPED_TRACE (state);
        Reader reader (db.connection());
        ASSERT_TRUE (reader.usable());
        LibraryStatement count (db.connection(), "SELECT count(*), (SELECT sum(cnt) FROM temp.quillo_test_words) FROM midi_files");
        ASSERT_TRUE (count.stepRow());
        EXPECT_EQ (reader.totals().rows, count.columnInt64 (0));
        EXPECT_EQ (reader.totals().tokens, count.columnInt64 (1));
        EXPECT_EQ (reader.totals().columns, 3);

        LibraryStatement words (db.connection(), "SELECT term FROM temp.quillo_test_words");
        std::vector<std::string> all; // in the index's order
        std::vector<Hit> hits;
        while (words.stepRow())
        {
            const auto word = words.columnText (0).toStdString();
            ASSERT_TRUE (reader.read (word, hits)) << word;
            EXPECT_EQ (pairsOf (hits), fts5Hits (db, word)) << word;
            all.push_back (word);
        }
        EXPECT_GT (all.size(), 40u);
        for (const char* absent : { "", "a", "kickdrumz", "zzzz" })
        {
            ASSERT_TRUE (reader.read (absent, hits)) << absent;
            EXPECT_TRUE (hits.empty()) << absent;
        }
        expectEveryPrefixsWordsAsFts5 (reader, all);
    }

    // Every prefix of every word, and prefixes of none: the words that begin with it, as
    // FTS5 lists the index's words, up to a limit. A word the reader lists beyond those
    // has no rows left.
    void expectEveryPrefixsWordsAsFts5 (Reader& reader, const std::vector<std::string>& all)
    {
        std::vector<std::string> prefixes { "", "zz", "kickdrumz", "0" };
        for (const auto& word : all)
            for (size_t length = 1; length <= word.size(); ++length)
                prefixes.push_back (word.substr (0, length));
        std::vector<Hit> hits;
        for (const size_t most : { (size_t) 2, (size_t) 16 })
            for (const auto& prefix : prefixes)
            {
                std::vector<std::string> expected;
                for (const auto& word : all)
                    if (word.compare (0, prefix.size(), prefix) == 0)
                        expected.push_back (word);
                const auto found = reader.wordsStartingWith (prefix, most);
                if (expected.size() > most)
                {
                    EXPECT_FALSE (found.has_value()) << prefix << " of " << most;
                    continue;
                }
                ASSERT_TRUE (found.has_value()) << prefix << " of " << most;
                std::vector<std::string> withRows;
                for (const auto& word : *found)
                {
                    ASSERT_TRUE (reader.read (word, hits)) << word;
                    if (! hits.empty())
                        withRows.push_back (word);
                }
                EXPECT_EQ (withRows, expected) << prefix << " of " << most;
            }
    }

    juce::File file = quillo::test::freshLibraryFile ("full-text-word-hits");
    QuilloDatabase db;
};
} // namespace

// Small pages (doclists and position lists over many of them), segments written one
// commit after another without merging, of files added in turn and of rows deleted and
// changed in later segments, a
// merge left half done, and the index merged whole: every word of the index gives the
// rows and counts FTS5 gives, and every prefix the words FTS5 lists.
TEST_F (FullTextWordHitsTest, ReadsEveryWordAsFts5DoesThroughTheIndexsLife)
{
    ASSERT_TRUE (setting ("pgsz", 64));
    ASSERT_TRUE (setting ("automerge", 0));
    ASSERT_TRUE (setting ("crisismerge", 64));
    ASSERT_TRUE (addFiles (1, 300));
    expectEveryWordAsFts5 ("one segment");

    for (int batch = 0; batch < 4; ++batch)
        ASSERT_TRUE (addFiles (1000 + batch * 90, 90));
    expectEveryWordAsFts5 ("many segments, of files added in turn");
    ASSERT_TRUE (db.execute ("DELETE FROM midi_files WHERE id % 7 = 0"));
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET description = 'tom kick tom', file_name = 'Tom.mid' WHERE id % 11 = 0"));
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET description = '', instruments_data = '' WHERE id % 13 = 0"));
    ASSERT_TRUE (db.execute ("BEGIN"));
    ASSERT_TRUE (db.execute ("DELETE FROM midi_files WHERE id % 17 = 0"));
    ASSERT_TRUE (addFiles (5000, 40));
    ASSERT_TRUE (db.execute ("COMMIT"));
    expectEveryWordAsFts5 ("many segments, with deletions and changes");

    ASSERT_TRUE (db.execute ("INSERT INTO midi_files_fts (midi_files_fts, rank) VALUES ('merge', 3)"));
    expectEveryWordAsFts5 ("a merge left half done");

    ASSERT_TRUE (db.execute ("INSERT INTO midi_files_fts (midi_files_fts) VALUES ('optimize')"));
    expectEveryWordAsFts5 ("merged whole");
}

// What it does not read: an index of another detail setting, and a connection whose own
// writes FTS5 still holds. An index with no rows yet gives nothing to read either.
TEST_F (FullTextWordHitsTest, RefusesWhatOnlyFts5Reads)
{
    std::vector<Hit> hits { { 1, 1 } };
    EXPECT_FALSE (Reader (db.connection()).read ("kick", hits)) << "an empty index";
    EXPECT_TRUE (hits.empty());

    ASSERT_TRUE (addFiles (1, 50));
    ASSERT_TRUE (db.execute ("BEGIN"));
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET description = 'kick' WHERE id = 3"));
    EXPECT_FALSE (Reader (db.connection()).usable()) << "uncommitted writes";
    ASSERT_TRUE (db.execute ("COMMIT"));
    EXPECT_TRUE (Reader (db.connection()).usable());

    ASSERT_TRUE (db.execute ("DROP TABLE midi_files_fts"));
    ASSERT_TRUE (db.execute ("CREATE VIRTUAL TABLE midi_files_fts USING fts5(file_name, description, instruments_data,"
                             " content=midi_files, content_rowid=id, detail=column)"));
    ASSERT_TRUE (db.execute ("INSERT INTO midi_files_fts (midi_files_fts) VALUES ('rebuild')"));
    EXPECT_FALSE (Reader (db.connection()).usable()) << "column detail";
}

// A reader reads the library as it was when it began, whatever another connection writes
// meanwhile: here the index merged whole, its old pages gone from the newest state.
TEST_F (FullTextWordHitsTest, ReadsOneStateOfTheLibraryWhileItLives)
{
    ASSERT_TRUE (setting ("automerge", 0));
    for (int batch = 0; batch < 3; ++batch)
        ASSERT_TRUE (addFiles (1 + batch * 100, 100));
    const auto before = fts5Hits (db, "kick");
    ASSERT_GT (before.size(), 50u);

    Reader reader (db.connection());
    ASSERT_TRUE (reader.usable());
    quillo::test::RawSqlite other (db.getDatabaseFile());
    ASSERT_TRUE (other.exec ("DELETE FROM midi_files WHERE id % 2 = 0"));
    ASSERT_TRUE (other.exec ("INSERT INTO midi_files_fts (midi_files_fts) VALUES ('optimize')"));
    std::vector<Hit> hits;
    ASSERT_TRUE (reader.read ("kick", hits));
    EXPECT_EQ (pairsOf (hits), before);
}
