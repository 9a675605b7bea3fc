/*
 * Checks the search for the files nearest to an origin in tempo, note count, duration and key
 * against a reference: a plain SQL statement that computes the distance of every row. The
 * comparison takes each file as origin with several limits, over data with ties, NULLs and text in
 * number columns. It is repeated after writes through the same and another connection, so nothing
 * kept between searches may outlive the data. The last test covers columns read ahead on a second
 * connection: take a mark, read, then offer the columns for adoption.
 */
#include "library/browse/FileRecordReads.h"
#include "library/browse/SimilarFileReads.h"

#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/library/browse/SuggestionIds.h"

#include <gtest/gtest.h>

#include <functional>

using quillo::test::addFileRow;
using quillo::test::idsOf;

namespace
{
// The nearest files as one statement computes the distance on every row and sorts by it:
// unknown distances last, equal ones in id order.
std::vector<std::int64_t> byDistanceStatement (QuilloDatabase& db, std::int64_t origin, int limit)
{
    // Differences are scaled before they are added: 14 in tempo gives 0.1, 500 notes 0.1, 4 in
    // duration 0.125 and another key 0.5. Such a file is 0.825 away, or 0.325 with the same key. A
    // NULL tempo, note count or duration makes the whole sum NULL, while a NULL key takes the ELSE
    // branch and costs 0.5.
    const auto source = FileRecordReads::getSuggestionRecordById (db, origin);
    LibraryStatement whole (db.connection(), "SELECT id,"
                                                      " ABS(tempo - ?1) / 140.0 + ABS(note_count - ?2) / 5000.0 + ABS(duration - ?3) / 32.0 +"
                                                      " CASE WHEN key = ?4 THEN 0.0 ELSE 0.5 END AS distance"
                                                      " FROM midi_files WHERE id != ?5 ORDER BY distance IS NULL, distance, id LIMIT ?6");
    // The origin's values are bound from its record and not read inside the statement, so they are
    // whatever that record makes of NULL or text.
    whole.bind (1, source.tempo);
    whole.bind (2, source.noteCount);
    whole.bind (3, source.duration);
    whole.bind (4, source.key);
    whole.bind (5, origin);
    whole.bind (6, limit);
    std::vector<std::int64_t> ids;
    while (whole.stepRow())
        ids.push_back (whole.columnInt64 (0));
    return ids;
}

// Runs one statement on the database passed in, so a test decides which connection a write comes
// from.
bool run (QuilloDatabase& db, const char* sql)
{
    LibraryStatement statement (db.connection(), sql);
    return statement.stepDone();
}

struct NearestByMetadata : ::testing::Test
{
    // The browse library (drums, NULL and empty values, keys in many spellings) with note
    // counts, exact ties, a NULL key beside an empty one, and values stored as SQL may hold
    // them: a fractional tempo, a number as text, text that is no number.
    void SetUp() override
    {
        ASSERT_TRUE (library.build ("nearness"));
        // Spreads the note counts between 0 and 159, for example 37 for id 1 and 25 for id 5.
        // Every sixth id keeps what it had.
        ASSERT_TRUE (run (db(), "UPDATE midi_files SET note_count = (id * 37) % 160 WHERE id % 6 != 0"));
        // The six rows agree in tempo, duration and note count, so among those with equal distance
        // the id has to settle the order.
        for (int i = 0; i < 6; ++i)
            ASSERT_GT (addFileRow (db(), { .path = "/lib/Ties/tie" + juce::String (i) + ".mid", .key = i < 3 ? "C major" : "c major",
                                           .duration = 8, .tempo = 120, .classification = i % 2 == 0 ? "drums" : "bass",
                                           .noteCount = 64, .fileSize = 100 }),
                       0);
        ASSERT_GT (addFileRow (db(), { .path = "/lib/Odd/null key.mid", .duration = 8, .tempo = 120, .noteCount = 64 }), 0);
        ASSERT_GT (addFileRow (db(), { .path = "/lib/Odd/empty key.mid", .key = "", .duration = 8, .tempo = 120, .noteCount = 64 }), 0);
        ASSERT_GT (addFileRow (db(), { .path = "/lib/Odd/no notes.mid", .key = "C major", .duration = 8, .tempo = 120 }), 0);
        ASSERT_GT (addFileRow (db(), { .path = "/lib/Odd/no length.mid", .key = "C major", .tempo = 120, .noteCount = 64 }), 0);
        ASSERT_TRUE (run (db(), "UPDATE midi_files SET tempo = 120.5 WHERE file_name = 'tie4.mid'"));
        // SQL arithmetic takes "96 bpm" as 96 and the "many" below as 0, and the search has to
        // reckon with such values in the same way.
        ASSERT_TRUE (run (db(), "UPDATE midi_files SET tempo = '96 bpm', duration = '7.5' WHERE file_name = 'Guitar.mid'"));
        ASSERT_TRUE (run (db(), "UPDATE midi_files SET note_count = 'many' WHERE file_name = 'Reese.mid'"));
        // Deleting a row from the middle of the ties leaves a gap in their ids.
        ASSERT_TRUE (run (db(), "DELETE FROM midi_files WHERE file_name = 'tie2.mid'"));
    }

    QuilloDatabase& db() { return library.db; }

    // Read anew on each call, so files that a test added serve as origins too and deleted ones do
    // not.
    std::vector<std::int64_t> everyId()
    {
        LibraryStatement query (db().connection(), "SELECT id FROM midi_files ORDER BY id");
        std::vector<std::int64_t> ids;
        while (query.stepRow())
            ids.push_back (query.columnInt64 (0));
        return ids;
    }

    // The limits include -1, which SQLite takes as no limit, 0 for no rows, and small cuts that
    // can fall inside a group of ties. A failed ASSERT_EQ leaves this helper but not the calling
    // test, so the message names the step, origin and limit.
    void expectEveryOriginAsTheStatement (const char* when)
    {
        for (const auto origin : everyId())
            for (const int limit : { -1, 0, 1, 5, 1500 })
                ASSERT_EQ (idsOf (SimilarFileReads::findSimilarByMetadata (db(), origin, limit)), byDistanceStatement (db(), origin, limit))
                    << when << ": origin " << origin << ", limit " << limit;
    }

    quillo::test::BrowseLibrary library;
};
} // namespace

TEST_F (NearestByMetadata, EveryOriginAndLimitGivesTheFilesAndOrderOfTheDistanceStatement)
{
    expectEveryOriginAsTheStatement ("first search");
    // The second pass checks that a search leaves nothing behind that changes the next one.
    expectEveryOriginAsTheStatement ("searched again");
    EXPECT_TRUE (SimilarFileReads::findSimilarByMetadata (db(), 999999, 10).empty());
}

// The nearest follow every write: this connection's own and another connection's.
TEST_F (NearestByMetadata, WritesOfThisAndOtherConnectionsAreSeenAtTheNextSearch)
{
    // Searching before the first write matters: anything kept from this search is out of date once
    // the update follows.
    const auto ties = SimilarFileReads::findSimilarByMetadata (db(), library.ids.front(), 3);
    ASSERT_EQ (ties.size(), 3u);

    ASSERT_TRUE (run (db(), "UPDATE midi_files SET tempo = 121 WHERE file_name = 'tie0.mid'"));
    expectEveryOriginAsTheStatement ("after an update here");

    // The insert, the delete and the key set to NULL all go through this connection. The
    // comparison just before has already searched the older rows on the first one, so a change
    // missed there would show.
    QuilloDatabase other;
    ASSERT_TRUE (other.open (db().getDatabaseFile()));
    ASSERT_GT (addFileRow (other, { .path = "/lib/Other/new.mid", .key = "C major", .duration = 4, .tempo = 120, .noteCount = 64 }), 0);
    ASSERT_TRUE (run (other, "DELETE FROM midi_files WHERE file_name = 'tie1.mid'"));
    ASSERT_TRUE (run (other, "UPDATE midi_files SET key = NULL WHERE file_name = 'tie3.mid'"));
    expectEveryOriginAsTheStatement ("after writes of another connection");
}

// The columns read ahead on another connection are adopted only when nothing was written
// since the mark taken before the read, by either connection (another connection opening
// the library writes nothing), and never with a mark taken inside a transaction; the
// searches after give the statement's files and order each time.
TEST_F (NearestByMetadata, ColumnsReadAheadAreAdoptedOnlyWhenNothingWasWrittenSinceTheMark)
{
    QuilloDatabase reader, writer;
    ASSERT_TRUE (reader.openReadOnly (db().getDatabaseFile()));
    ASSERT_TRUE (writer.open (db().getDatabaseFile()));
    // Describes one run of mark, read and adoption. beforeMark and afterRead may be empty and are
    // then skipped; adopted is the answer expected in the end.
    struct Case
    {
        const char* name;
        std::function<void()> beforeMark;
        bool markInTransaction;
        std::function<void()> afterRead;
        bool adopted;
    };
    // The cases run in order on the same library and their writes stay, so each starts with the
    // rows left by the ones before it.
    const Case cases[] = {
        { "another connection opened the library after the read",
          [&] { ASSERT_TRUE (db().execute ("PRAGMA wal_checkpoint(TRUNCATE)")); }, false,
          [&] {
              QuilloDatabase opened;
              ASSERT_TRUE (opened.open (db().getDatabaseFile()));
          },
          true },
        { "another connection wrote after the read", {}, false,
          [&] { ASSERT_TRUE (run (writer, "UPDATE midi_files SET tempo = 140 WHERE file_name = 'tie0.mid'")); }, false },
        { "this connection wrote after the read", {}, false,
          [&] { ASSERT_TRUE (run (db(), "UPDATE midi_files SET key = 'D minor' WHERE file_name = 'tie1.mid'")); }, false },
        { "the mark was taken inside a transaction",
          [&] { ASSERT_TRUE (run (writer, "UPDATE midi_files SET duration = 2 WHERE file_name = 'tie3.mid'")); }, true, {}, false },
    };
    for (const auto& c : cases)
    {
        if (c.beforeMark)
            c.beforeMark();
        if (c.markInTransaction)
        {
            // A transaction can keep showing a connection the state of its first read, so a mark
            // taken inside one need not describe the latest rows.
            ASSERT_TRUE (db().execute ("BEGIN"));
        }
        // The mark has to come before the read. A write that lands between the two is then
        // noticed, whereas a mark taken afterwards would already include it.
        const auto mark = SimilarFileReads::markForMetadataReadAhead (db());
        if (c.markInTransaction)
        {
            // The transaction ends before the read and the adoption. The write of this case lies
            // before the mark and none follows, so the way the mark was taken is the only ground
            // for refusal.
            ASSERT_TRUE (db().execute ("COMMIT"));
        }
        const auto readAhead = SimilarFileReads::readMetadataAhead (reader);
        ASSERT_NE (readAhead, nullptr) << c.name;
        if (c.afterRead)
            c.afterRead();
        EXPECT_EQ (SimilarFileReads::adoptMetadataReadAhead (db(), *readAhead, mark), c.adopted) << c.name;
        // Compared after a refusal as well as after an adoption, because either way the next
        // search has to reflect the current rows.
        expectEveryOriginAsTheStatement (c.name);
    }
}
