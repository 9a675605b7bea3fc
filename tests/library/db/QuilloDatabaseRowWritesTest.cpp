/*
 * Runs the row write functions against a real SQLite library and reads the outcome back with plain
 * SQL, so that the table checks and the search index take part in the result. A fixture opens a
 * fresh library with two files for each test; the last test uses a database object that was never
 * opened. The tests pin down the return values as much as the stored data: a count or -1 from the
 * statement-level calls, true or false from the calls built for callers. They also fix which
 * batches tolerate an unknown id or path and which undo everything because of it.
 */
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "library/galaxy/GalaxyRows.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

using quillo::test::addFile;
using quillo::test::freshLibraryFile;
using quillo::test::ScopedLogCapture;

namespace
{
// The SQL texts in the tests name the two rows as id 1 and id 2, while the calls use a and b. That
// holds because each test starts from a new library in which these are the first two files added.
struct RowLibrary : ::testing::Test
{
    // A failed ASSERT here keeps the test body from running, so no test works on a library that
    // did not open or on two ids that are equal or out of order.
    void SetUp() override
    {
        ASSERT_TRUE (db.open (freshLibraryFile ("rows")));
        a = addFile (db, 0, "/r/a.mid");
        b = addFile (db, 0, "/r/b.mid");
        ASSERT_GT (b, a);
    }

    // Gives the first column of the first row. The two marker texts keep a NULL and a missing row
    // apart from a stored empty string, which some genre cases expect.
    juce::String text (const juce::String& sql)
    {
        LibraryStatement query (db.connection(), sql.toRawUTF8());
        return query.stepRow() ? (query.isNull (0) ? juce::String ("<null>") : query.columnText (0)) : "<no row>";
    }

    QuilloDatabase db;
    std::int64_t a = 0, b = 0;
};
} // namespace

TEST_F (RowLibrary, SingleFieldWritesCheckAndClampTheirValues)
{
    // The statement-level call returns the number of rows matched: 1 for a, 0 for the unknown id
    // 999, and -1 when SQLite refuses the statement. The boolean call below folds both 0 and -1
    // into false.
    EXPECT_EQ (RowWrites::setFileRatingStmt (db, a, 3), 1);
    EXPECT_EQ (RowWrites::setFileRatingStmt (db, a, 3), 1) << "an equal value counts as a change";
    EXPECT_EQ (RowWrites::setFileRatingStmt (db, 999, 3), 0);
    EXPECT_EQ (RowWrites::setFileRatingStmt (db, a, 6), -1) << "the range check of the table";
    EXPECT_FALSE (RowWrites::setFileRating (db, a, 6));
    EXPECT_FALSE (RowWrites::setFileRating (db, 0, 2));
    EXPECT_TRUE (RowWrites::setFileRating (db, a, 5));
    EXPECT_FALSE (RowWrites::setFileRating (db, 999, 5));
    EXPECT_EQ (RowWrites::getFileRating (db, a), 5);
    EXPECT_EQ (RowWrites::getFileRating (db, 999), -1);

    // One requested value goes to both setters, and each clamps it to its own range, -4 to 4 for
    // octaves and -11 to 11 for semitones. So 15 is stored as 4 and 11, and -9 as -4 and -9.
    // Clamping counts as success, unlike a rating out of range.
    const struct
    {
        int requested;
        int octaveStored;
        int semitoneStored;
    } offsets[] = { { 7, 4, 7 }, { -9, -4, -9 }, { 15, 4, 11 }, { -30, -4, -11 }, { 2, 2, 2 } };
    for (const auto& o : offsets)
    {
        ASSERT_TRUE (RowWrites::updateOctaveOffset (db, a, o.requested));
        ASSERT_TRUE (RowWrites::updateSemitoneOffset (db, a, o.requested));
        EXPECT_EQ (text ("SELECT octave_offset || ' ' || semitone_offset FROM midi_files WHERE id = 1"),
                   juce::String (o.octaveStored) + " " + juce::String (o.semitoneStored))
            << o.requested;
    }

    // Both ends of the tempo range are inclusive, and a value outside it is refused rather than
    // clamped. That is why 1000, the last accepted value, is still stored after the attempt with
    // 1001.
    for (const auto& [tempo, accepted] : { std::pair { 19, false }, { 20, true }, { 1000, true }, { 1001, false } })
        EXPECT_EQ (RowWrites::updateTempo (db, a, tempo), accepted) << tempo;
    EXPECT_EQ (text ("SELECT tempo FROM midi_files WHERE id = 1"), "1000");

    // Quotes and a semicolon would end or split an SQL text they were pasted into; the description
    // has to come back character for character.
    EXPECT_TRUE (RowWrites::updateDescription (db, a, "dusty 'keys'; \"quoted\""));
    EXPECT_EQ (text ("SELECT description FROM midi_files WHERE id = 1"), "dusty 'keys'; \"quoted\"");
}

TEST_F (RowLibrary, PlaybackTrackingCountsFromNull)
{
    // In SQL, NULL + 1 is NULL again, so a plain increment would never start counting. The update
    // has to take NULL as 0 to arrive at 1.
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET play_count = NULL"));
    ASSERT_TRUE (RowWrites::updatePlaybackTracking (db, a));
    // Each comparison yields 1 when true. The last one tells milliseconds from seconds: a
    // present-day Unix time in seconds is near 1.7 billion and would stay far below the bound.
    EXPECT_EQ (text ("SELECT play_count || ' ' || (last_played = last_accessed) || ' ' || (last_played > 1000000000000)"
                     " FROM midi_files WHERE id = 1"),
               "1 1 1");
    EXPECT_FALSE (RowWrites::updatePlaybackTracking (db, 0));
}

TEST_F (RowLibrary, RenameKeepsTheRelativePathInStep)
{
    // The two rows show both outcomes of a rename. 'Sub/a.mid' ends in the old file name and
    // becomes 'Sub/new.mid', keeping its folder; 'elsewhere' does not contain the old name b.mid
    // and stays as it was.
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET relative_path = 'Sub/a.mid' WHERE id = 1;"
                             "UPDATE midi_files SET relative_path = 'elsewhere' WHERE id = 2"));
    EXPECT_TRUE (RowWrites::updateFilePathName (db, a, "/r/Sub/new.mid", "new.mid"));
    EXPECT_TRUE (RowWrites::updateFilePathName (db, b, "/r/c.mid", "c.mid"));
    EXPECT_EQ (text ("SELECT group_concat(relative_path, ',') FROM midi_files"), "Sub/new.mid,elsewhere");
    EXPECT_FALSE (RowWrites::updateFilePathName (db, a, "", "x.mid"));
    EXPECT_FALSE (RowWrites::updateFilePathName (db, 999, "/r/z.mid", "z.mid"));

    // The search index is a table of its own whose rowid is the file's id, so a rename has to
    // reach it as well as midi_files.
    LibraryStatement search (db.connection(), "SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH 'new'");
    ASSERT_TRUE (search.stepRow());
    EXPECT_EQ (search.columnInt64 (0), a) << "the new name is searchable at once";
}

// A rename journal marks a block committed right after this commit, so the commit
// itself must be synced to the device, and the connection go back to its usual mode.
TEST_F (RowLibrary, PathBatchCommitsWithFullSync)
{
    // SQLite hands the callback the text of each statement as it starts. The callback is a plain C
    // function pointer, so the lambda can capture nothing and receives the vector through the
    // context argument.
    std::vector<juce::String> statements;
    sqlite3_trace_v2 (
        db.connection(), SQLITE_TRACE_STMT,
        [] (unsigned, void* context, void*, void* sql) {
            static_cast<std::vector<juce::String>*> (context)->push_back (juce::String::fromUTF8 (static_cast<const char*> (sql)));
            return 0;
        },
        &statements);
    ASSERT_TRUE (RowWrites::updateFilePathsBatch (db, { { a, "/r/b.mid", "b.mid" }, { b, "/r/a.mid", "a.mid" } }));
    // Tracing has to end here, before text() runs queries of its own and before the vector goes
    // out of scope while the connection could still write to it.
    sqlite3_trace_v2 (db.connection(), 0, nullptr, nullptr);

    // Gives the position of the first exact match, or the size of the list when the statement
    // never ran.
    const auto at = [&statements] (const juce::String& sql) {
        return (int) (std::find (statements.begin(), statements.end(), sql) - statements.begin());
    };
    const int full = at ("PRAGMA synchronous=FULL"), commit = at ("COMMIT"), normal = at ("PRAGMA synchronous=NORMAL");
    // Without this check a missing COMMIT would get the highest position, and "full before commit"
    // would hold for nothing. The same reasoning calls for the upper bound on normal below.
    ASSERT_LT (commit, (int) statements.size());
    EXPECT_LT (full, commit);
    EXPECT_GT (normal, commit);
    EXPECT_LT (normal, (int) statements.size());
    // SQLite reports this setting as a number: 1 is NORMAL, 2 is FULL.
    EXPECT_EQ (text ("PRAGMA synchronous"), "1") << "NORMAL again for the connection's other writes";
}

TEST_F (RowLibrary, PathBatchSwapsPathsOrRollsBackAsAWhole)
{
    // Two rows may not share a path, so writing b's path to a directly would collide while b still
    // has it. The batch must get past that intermediate state and still end with both paths
    // exchanged.
    EXPECT_TRUE (RowWrites::updateFilePathsBatch (db, { { a, "/r/b.mid", "b.mid" }, { b, "/r/a.mid", "a.mid" } }));
    EXPECT_EQ (text ("SELECT file_path FROM midi_files WHERE id = 1"), "/r/b.mid");
    EXPECT_EQ (text ("SELECT file_path FROM midi_files WHERE id = 2"), "/r/a.mid");

    // The first entry is valid on its own and only the second fails, so a batch that kept its
    // finished part would leave /r/x.mid behind. An empty batch is refused too, whereas deleting
    // an empty list of paths succeeds.
    EXPECT_FALSE (RowWrites::updateFilePathsBatch (db, { { a, "/r/x.mid", "x.mid" }, { 999, "/r/y.mid", "y.mid" } }));
    EXPECT_FALSE (RowWrites::updateFilePathsBatch (db, { { a, "/r/x.mid", "x.mid" }, { b, "/r/x.mid", "x.mid" } })) << "two rows, one path";
    EXPECT_FALSE (RowWrites::updateFilePathsBatch (db, { { a, "", "x.mid" } }));
    EXPECT_FALSE (RowWrites::updateFilePathsBatch (db, {}));
    EXPECT_EQ (text ("SELECT group_concat(file_path, ',') FROM (SELECT file_path FROM midi_files ORDER BY id)"),
               "/r/b.mid,/r/a.mid")
        << "no partial rename remains";
    // This insert adds no row; it is a command to the full-text index, which answers with an error
    // when it finds itself inconsistent.
    EXPECT_TRUE (db.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('integrity-check')"));
}

TEST_F (RowLibrary, BatchRatingsAndChunkedUpdates)
{
    // An unknown id is passed over here and the other ratings are kept, whereas a path batch with
    // an unknown id is undone as a whole.
    EXPECT_TRUE (RowWrites::setFilesRating (db, { a, b, 999 }, 4));
    EXPECT_EQ (text ("SELECT group_concat(rating, ',') FROM midi_files"), "4,4");
    EXPECT_FALSE (RowWrites::setFilesRating (db, { 999 }, 4)) << "committed, but nothing changed";
    EXPECT_FALSE (RowWrites::setFilesRating (db, { a }, 9));

    // The list names the same two rows 1250 times each. The result counts updates, not distinct
    // rows, hence 2500.
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 2500; ++i)
        ids.push_back (i % 2 == 0 ? a : b);
    EXPECT_EQ (RowWrites::updateIdsChunked (db, "UPDATE midi_files SET octave_offset = ?1 WHERE id = ?2", ids, 3), 2500);
    EXPECT_EQ (RowWrites::updateIdsChunked (db, "UPDATE midi_files SET octave_offset = ?1 WHERE id = ?2", {}, 3), 0);
    // This raw statement does not pass through the clamping of updateOctaveOffset, so the value 9
    // meets the table's check and the earlier 3 stays.
    EXPECT_EQ (RowWrites::updateIdsChunked (db, "UPDATE midi_files SET octave_offset = ?1 WHERE id = ?2", { a }, 9), -1)
        << "a chunk that keeps failing its check ends the call";
    EXPECT_EQ (text ("SELECT group_concat(octave_offset, ',') FROM midi_files"), "3,3");
}

TEST_F (RowLibrary, DeleteByPathTakesDependentRowsAlong)
{
    // Gives file a a dependent row, so that the count of 0 at the end can only come from the
    // deletion of its file.
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { a, 2, { 1.0f }, 0.0f, 1 }));
    EXPECT_TRUE (RowWrites::deleteMidiFilesByPath (db, {}));
    EXPECT_TRUE (RowWrites::deleteMidiFilesByPath (db, { "/r/a.mid", "/r/missing.mid" }));
    EXPECT_EQ (text ("SELECT group_concat(id, ',') FROM midi_files"), juce::String (b));
    EXPECT_EQ (GalaxyRows::getGalaxyVectorCount (db, 0), 0);
}

TEST_F (RowLibrary, GenreTagRewrites)
{
    // Tags are compared whole, trimmed and without regard to case: "Deep House" does not match
    // House, while "House; house " matches twice and gives Techno twice, as duplicates are not
    // merged. Removing the last tag leaves an empty genre and turns the source to auto. The auto
    // row comes back sorted without regard to case, Zed;House;alpha becoming alpha;Mid;Zed.
    const struct
    {
        const char* stored;
        const char* source;
        const char* oldGenre;
        const char* newGenre;
        const char* expected;
        const char* expectedSource;
    } cases[] = {
        { "House;Pop", "manual", "House", "Deep House", "Deep House;Pop", "manual" },
        { "Deep House", "manual", "House", "Deep House", "Deep House", "manual" },
        { "House", "manual", "House", "", "", "auto" },
        { "House; house ", "manual", "house", "Techno", "Techno;Techno", "manual" },
        { " House ", "manual", "House", "Techno", " House ", "manual" }, // the pre-filter never reads it
        { "Zed;House;alpha", "auto", "house", "Mid", "alpha;Mid;Zed", "auto" },
        { "Pop;House;Rock", "manual", "House", "", "Pop;Rock", "manual" },
        { "H_use", "manual", "House", "X", "H_use", "manual" },
    };
    // The same row is overwritten at the start of each round, so no case builds on the result of
    // the one before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        LibraryStatement set (db.connection(), "UPDATE midi_files SET genre = ?1, genre_source = ?2 WHERE id = ?3");
        set.bind (1, juce::String (c.stored));
        set.bind (2, juce::String (c.source));
        set.bind (3, a);
        ASSERT_TRUE (set.stepDone());

        // True means that the rewrite ran to its end, not that it changed a row; the "Deep House"
        // and "H_use" cases change nothing and still expect it.
        EXPECT_TRUE (RowWrites::rewriteGenreTag (db, c.oldGenre, c.newGenre, {}));
        EXPECT_EQ (text ("SELECT genre FROM midi_files WHERE id = 1"), c.expected);
        EXPECT_EQ (text ("SELECT genre_source FROM midi_files WHERE id = 1"), c.expectedSource);
    }

    EXPECT_TRUE (RowWrites::rewriteGenreTag (db, "pop", "POP", {})) << "a change of case only still ends";
    EXPECT_FALSE (RowWrites::rewriteGenreTag (db, "", "x", {}));
    // The last argument is asked whether to stop; a rewrite that is told to stop reports false.
    EXPECT_FALSE (RowWrites::rewriteGenreTag (db, "Rock", "x", [] { return true; }));
}

TEST_F (RowLibrary, GenreTagRewriteWorksThroughBatches)
{
    // One transaction around all the inserts spares a commit for each of the 5003 files. The count
    // is no multiple of a round batch size such as 500 or 1000, so a partly filled last batch has
    // to be handled too.
    ASSERT_TRUE (db.execute ("BEGIN"));
    for (int i = 0; i < 5003; ++i)
        addFile (db, 0, "/many/" + juce::String (i) + ".mid", "Trap;Pop");
    ASSERT_TRUE (db.execute ("COMMIT"));
    EXPECT_TRUE (RowWrites::rewriteGenreTag (db, "trap", "Hip Hop", {}));
    EXPECT_EQ (text ("SELECT COUNT(*) FROM midi_files WHERE genre = 'Hip Hop;Pop'"), "5003");
}

TEST (QuilloDatabaseRowWrites, ClosedObjectGivesEmptyResults)
{
    // Without open() there is no connection, and each call must answer with its own failure value.
    // The empty path list, accepted on an open library, is refused here, and the two backfills
    // report 0 rather than -1.
    QuilloDatabase db;
    EXPECT_EQ (RowWrites::setFileRatingStmt (db, 1, 1), -1);
    EXPECT_FALSE (RowWrites::setFileRating (db, 1, 1));
    EXPECT_EQ (RowWrites::getFileRating (db, 1), -1);
    EXPECT_FALSE (RowWrites::updateFilePathsBatch (db, { { 1, "/a", "a" } }));
    EXPECT_EQ (RowWrites::updateIdsChunked (db, "UPDATE midi_files SET rating = ?1 WHERE id = ?2", { 1 }, 1), -1);
    EXPECT_FALSE (RowWrites::deleteMidiFilesByPath (db, {}));
    EXPECT_FALSE (RowWrites::rewriteGenreTag (db, "a", "b", {}));
    EXPECT_EQ (RowWrites::backfillTimeSignatures (db, {}, {}), 0);
    EXPECT_EQ (RowWrites::backfillRhythmCodec (db, {}, {}), 0);
}
