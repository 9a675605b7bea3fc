/*
 * Checks two backfills that complete rows already in the library: time signatures read from the
 * MIDI files, and rhythm onsets turned from plain floats into zlib blobs. Both report progress
 * from zero, ask a cancel callback, and leave unfinished rows to a later run. Each test puts rows
 * in their earlier state into a fresh library, runs the backfill, then compares the return value,
 * the reports, the stored columns and the log lines.
 */
#include "library/db/GalaxyBlobCodec.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

using quillo::test::addFile;
using quillo::test::freshLibraryFile;
using quillo::test::MidiFileBuilder;
using quillo::test::ScopedLogCapture;

namespace
{
struct BackfillLibrary : ::testing::Test
{
    void SetUp() override
    {
        file = freshLibraryFile ("backfill");
        ASSERT_TRUE (db.open (file));
    }

    // Joins the first column of each row with commas. NULL is spelled out so that it differs from
    // an empty text.
    juce::String column (const char* sql)
    {
        LibraryStatement query (db.connection(), sql);
        juce::StringArray values;
        while (query.stepRow())
            values.add (query.isNull (0) ? juce::String ("<null>") : query.columnText (0));
        return values.joinIntoString (",");
    }

    // Fingerprint rows as an older release wrote them: plain onsets, rhythm_codec 0.
    void addPlainFingerprints (int count)
    {
        ASSERT_TRUE (db.execute ("BEGIN"));
        for (int i = 0; i < count; ++i)
        {
            // Ids start at 1 in a fresh library, so file i gets id i + 1 while its first onset is
            // i. That lets a test match a blob to its row: id 8 holds 7.0.
            const auto id = addFile (db, 0, "/fp/" + juce::String (i) + ".mid");
            const auto plain = GalaxyBlobCodec::encodeF32LE ({ (float) i, 0.5f });
            LibraryStatement insert (db.connection(),
                                              "INSERT INTO midi_fingerprints (file_id, rhythm_onsets, rhythm_codec) VALUES (?1, ?2, 0)");
            insert.bind (1, id);
            insert.bindBlob (2, plain.getData(), plain.getSize());
            ASSERT_TRUE (insert.stepDone());
        }
        ASSERT_TRUE (db.execute ("COMMIT"));
    }

    juce::File file;
    QuilloDatabase db;
};
} // namespace

TEST_F (BackfillLibrary, TimeSignaturesFromTheFilesThemselves)
{
    const auto folder = file.getParentDirectory();
    const auto waltz = MidiFileBuilder().timeSignature (6, 8).notes (0, { { 60, 0, 240 } }).writeTo (folder.getChildFile ("waltz.mid"));
    const auto plain = MidiFileBuilder().notes (0, { { 60, 0, 240 } }).writeTo (folder.getChildFile ("plain.mid"));
    // This file exists but cannot be parsed, while missing.mid below is never written; the two
    // cover different ways of failing.
    folder.getChildFile ("broken.mid").replaceWithText ("not midi");
    addFile (db, 0, waltz.getFullPathName());
    addFile (db, 0, plain.getFullPathName());
    addFile (db, 0, folder.getChildFile ("missing.mid").getFullPathName());
    addFile (db, 0, folder.getChildFile ("broken.mid").getFullPathName());
    const auto done = addFile (db, 0, "/elsewhere/done.mid");
    // A row that already has a value must be neither counted nor overwritten, so the total below
    // is 4 and not 5.
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET time_signature = '3/4' WHERE id = 5"));
    ASSERT_EQ (done, 5);

    ScopedLogCapture log;
    std::vector<std::pair<int, int>> reports;
    EXPECT_EQ (RowWrites::backfillTimeSignatures (db, {}, [&] (int d, int t) { reports.emplace_back (d, t); }), 2);
    EXPECT_EQ (column ("SELECT time_signature FROM midi_files ORDER BY id"), "6/8,4/4,<null>,<null>,3/4")
        << "missing and unreadable files stay for a later run";
    // Progress counts the files looked at, not those updated: the one batch ends at 4 although
    // only two rows changed.
    EXPECT_EQ (reports, (std::vector<std::pair<int, int>> { { 0, 4 }, { 4, 4 } }));
    EXPECT_TRUE (log.contains ("Time-signature backfill complete: 2 files updated"));

    ScopedLogCapture again;
    // The two NULL rows are tried again here, but a run that updates nothing logs nothing. Empty
    // callbacks are allowed.
    EXPECT_EQ (RowWrites::backfillTimeSignatures (db, {}, {}), 0);
    EXPECT_EQ (again.countStartingWith ("Time-signature backfill"), 0);
}

TEST_F (BackfillLibrary, CancelledTimeSignatureRunStillWritesItsBatch)
{
    const auto plain = MidiFileBuilder().notes (0, { { 60, 0, 240 } }).writeTo (file.getSiblingFile ("p.mid"));
    ASSERT_TRUE (db.execute ("BEGIN"));
    for (int i = 0; i < 300; ++i)
    {
        LibraryStatement insert (db.connection(),
                                          "INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('p.mid', ?1, 1)");
        // Paths must differ from row to row, and only the first names a file that exists, so one
        // update is the most a run can make.
        insert.bind (1, i == 0 ? plain.getFullPathName() : plain.getFullPathName() + "." + juce::String (i));
        ASSERT_TRUE (insert.stepDone());
    }
    ASSERT_TRUE (db.execute ("COMMIT"));

    ScopedLogCapture log;
    int reports = 0;
    // The callback asks to cancel from the start, yet the batch in hand is finished and written,
    // which gives 1 instead of 0.
    EXPECT_EQ (RowWrites::backfillTimeSignatures (db, [] { return true; }, [&] (int, int) { ++reports; }), 1);
    EXPECT_EQ (reports, 2) << "the start and the one batch";
    EXPECT_TRUE (log.contains ("Time-signature backfill cancelled: 1 files updated"));
}

TEST_F (BackfillLibrary, RhythmCodecReportsEveryBatch)
{
    addPlainFingerprints (1200);
    ScopedLogCapture log;
    std::vector<int> done;
    EXPECT_EQ (RowWrites::backfillRhythmCodec (db, {}, [&] (int d, int total) {
        EXPECT_EQ (total, 1200);
        done.push_back (d);
    }),
               1200);
    // Batches hold 500 rows, so 1,200 rows give two full batches and a last one of 200, after the
    // opening report of 0.
    EXPECT_EQ (done, (std::vector<int> { 0, 500, 1000, 1200 }));
    EXPECT_TRUE (log.contains ("Rhythm codec backfill starting: 1200 files"));
    EXPECT_TRUE (log.contains ("Rhythm codec backfill complete: 1200 files updated"));
    // 789C is the usual start of a zlib stream at default compression, so this checks the blob
    // itself as well as its codec mark.
    EXPECT_EQ (column ("SELECT COUNT(*) FROM midi_fingerprints WHERE rhythm_codec = 1 AND hex(substr(rhythm_onsets, 1, 2)) = '789C'"),
               "1200");

    LibraryStatement row (db.connection(), "SELECT rhythm_onsets FROM midi_fingerprints WHERE file_id = 8");
    ASSERT_TRUE (row.stepRow());
    EXPECT_EQ (GalaxyBlobCodec::decodeF32LEZlib (row.columnBlob (0), (size_t) row.columnBytes (0)), (std::vector<float> { 7.0f, 0.5f }));

    // With no plain rows left, even the starting line is not logged.
    ScopedLogCapture nothing;
    EXPECT_EQ (RowWrites::backfillRhythmCodec (db, {}, {}), 0);
    EXPECT_TRUE (nothing.lines().isEmpty());
}

TEST_F (BackfillLibrary, RhythmCodecCancelStopsAfterTheCurrentBatch)
{
    addPlainFingerprints (700);
    // A row without onsets has nothing to compress but must still be marked as codec 1, or each
    // later run would pick it up again. It counts towards the 500.
    ASSERT_TRUE (db.execute ("UPDATE midi_fingerprints SET rhythm_onsets = NULL WHERE file_id = 1"));
    ScopedLogCapture log;
    EXPECT_EQ (RowWrites::backfillRhythmCodec (db, [] { return true; }, {}), 500);
    EXPECT_TRUE (log.contains ("Rhythm codec backfill cancelled: 500 files updated"));
    EXPECT_EQ (column ("SELECT rhythm_onsets IS NULL AND rhythm_codec = 1 FROM midi_fingerprints WHERE file_id = 1"), "1");
    EXPECT_EQ (RowWrites::backfillRhythmCodec (db, {}, {}), 200) << "the next run resumes where this one stopped";
}
