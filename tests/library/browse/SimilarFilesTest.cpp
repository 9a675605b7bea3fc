/*
 * Checks how files similar to a given one are found, by nearness of their metadata or by comparing
 * stored fingerprints of melody, rhythm and chords. The fixture opens a fresh library, and its
 * helpers add file rows and fingerprints with values small enough to work the scores out by hand.
 * The fingerprint search falls back to the metadata order when the source has nothing to rank by,
 * so tests compare the two results directly. The last test covers the stored fingerprint itself,
 * including a rhythm list that cannot be unpacked.
 */
#include "library/browse/FileRecordReads.h"
#include "library/browse/SimilarFileReads.h"
#include "library/galaxy/GalaxyRows.h"

#include "library/db/GalaxyBlobCodec.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/library/browse/SuggestionIds.h"

#include <gtest/gtest.h>

using quillo::test::addFileRow;
using quillo::test::idsOf;
using quillo::test::FileRow;
using quillo::test::ScopedLogCapture;
using Mode = LibraryBrowse::SimilarityMode;

namespace
{
struct SimilarFiles : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("similar"))); }

    std::int64_t file (const char* path, int tempo, int notes, double bars, std::int64_t size, const char* type = "melody",
                       const char* key = "C major")
    {
        return addFileRow (db, { .path = path, .key = key, .duration = bars, .tempo = tempo, .classification = type,
                                 .noteCount = notes, .fileSize = size });
    }

    void print (std::int64_t id, std::vector<std::int8_t> melody, std::vector<float> rhythm, std::vector<std::int8_t> chords)
    {
        // Taken before the call because chords is moved from inside the braces, ahead of the place
        // where count is used; its size would no longer be reliable there.
        const auto count = (std::uint8_t) chords.size();
        ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { id, 2, std::move (melody), std::move (rhythm), std::move (chords), count, 128 }));
    }

    // A source with a full fingerprint and candidates that score 1.0, 0.6 and 0.3 in
    // Combined mode, one without a fingerprint and one near copy of the source.
    void buildRanking()
    {
        // The candidates get file sizes of their own on purpose: with the source's size, note
        // count and length they would pass for copies of it and drop out of the ranking.
        source = file ("/lib/source.mid", 120, 100, 8, 1000);
        same = file ("/lib/same.mid", 121, 100, 8, 2000, "chord");
        shorter = file ("/lib/shorter.mid", 122, 100, 8, 3000);
        chordsOnly = file ("/lib/chords.mid", 123, 100, 8, 4000, "pad;arpeggios");
        unprinted = file ("/lib/unprinted.mid", 120, 100, 8, 5000);
        // Agrees with the source in size and note count and is only 0.005 longer, which is close
        // enough to count as a copy; the different tempo and path do not save it.
        nearCopy = file ("/lib/copy of source.mid", 130, 100, 8.005, 1000);
        print (source, { 1, 2, 3, 4 }, { 1, 2, 3, 4 }, { 0, 5, 7, 5 });
        print (same, { 1, 2, 3, 4 }, { 1, 2, 3, 4 }, { 0, 5, 7, 5 });
        print (shorter, { 1, 2 }, { 1, 2 }, { 0, 5 });
        print (chordsOnly, { 9, 9 }, { 4, 3, 2, 1 }, { 0, 5, 7, 5 });
        print (nearCopy, { 1, 2, 3, 4 }, { 1, 2, 3, 4 }, { 0, 5, 7, 5 });
    }

    QuilloDatabase db;
    std::int64_t source = 0, same = 0, shorter = 0, chordsOnly = 0, unprinted = 0, nearCopy = 0;
};
} // namespace

TEST_F (SimilarFiles, MetadataNearnessWithUnknownValuesLast)
{
    // The distances are 7 / 140 = 0.05, then 0.5 for the other key, then 80 / 140 = 0.57. A tempo
    // has to be more than 70 away to weigh more than a change of key, which is why far uses 80.
    const auto origin = file ("/lib/origin.mid", 120, 100, 8, 10);
    const auto nearKey = file ("/lib/near.mid", 127, 100, 8, 20);                       // 7 / 140
    const auto otherKey = file ("/lib/other.mid", 120, 100, 8, 30, "melody", "A minor"); // another key: 0.5
    const auto far = file ("/lib/far.mid", 200, 100, 8, 40);                             // 80 / 140
    const auto unknown = addFileRow (db, { .path = "/lib/unknown.mid", .key = "C major", .duration = 8, .noteCount = 100 });
    ASSERT_GT (unknown, 0);

    const auto nearest = SimilarFileReads::findSimilarByMetadata (db, origin, 10);
    EXPECT_EQ (idsOf (nearest), (std::vector<std::int64_t> { nearKey, otherKey, far, unknown }))
        << "the file itself is left out; a NULL tempo has no distance and comes last";
    EXPECT_EQ (nearest[0].score, 0.0f);
    // -1 marks a part that was not compared, unlike 0, which would mean compared or comparable but
    // worth nothing here.
    EXPECT_EQ (nearest[0].melodySimilarity, -1.0f);
    EXPECT_EQ (nearest[0].chordSimilarity, -1.0f);
    EXPECT_EQ (nearest[0].tempo, 127);
    EXPECT_EQ (SimilarFileReads::findSimilarByMetadata (db, origin, 2).size(), 2u);
    EXPECT_TRUE (SimilarFileReads::findSimilarByMetadata (db, 999, 10).empty());
}

// The nearest files come in the order of the one statement that sorts whole rows by
// distance: many equal distances (kept in table order), unknown values last, other keys;
// a negative limit, as LIMIT, keeps every file.
TEST_F (SimilarFiles, MetadataNearnessKeepsTheOrderOfSortingWholeRows)
{
    std::vector<std::int64_t> origins;
    for (int i = 0; i < 90; ++i)
    {
        // The few distinct values for tempo, length, notes and key make many distances equal, so a
        // wrong order among ties shows up. The origins are i = 1, 31 and 61, none a multiple of
        // 11, so each has a known tempo.
        const bool unknownTempo = i % 11 == 0;
        FileRow row { .path = "/lib/n" + juce::String (i) + ".mid", .key = i % 4 == 0 ? "A minor" : "C major",
                      .duration = (double) (4 + (i % 3) * 4), .tempo = unknownTempo ? quillo::test::nullInt : 110 + i % 5,
                      .noteCount = 100 + (i % 2) * 50, .fileSize = 1000 + i };
        const auto id = addFileRow (db, row);
        ASSERT_GT (id, 0);
        if (i % 30 == 1)
            origins.push_back (id);
    }
    // Leaves gaps in the ids, so that an id cannot double as a position in the table. If ids count
    // from 1, the origins are 2, 32 and 62 with remainders 2, 6 and 10, and none of them is
    // deleted.
    LibraryStatement remove (db.connection(), "DELETE FROM midi_files WHERE id % 13 = 5");
    ASSERT_TRUE (remove.stepDone());

    for (const auto origin : origins)
        for (const int limit : { -1, 0, 1, 7, 40, 200 })
        {
            const auto source = FileRecordReads::getSuggestionRecordById (db, origin);
            // The reference result. With the same key, a tempo 1 apart, 50 notes apart and a
            // length 4 apart, the distance is 1 / 140 + 50 / 5000 + 4 / 32, about 0.142. A NULL
            // tempo makes the whole sum NULL, and SQLite would sort that first, so "distance IS
            // NULL" leads the order to push it last.
            LibraryStatement whole (db.connection(),
                                             "SELECT id, file_name, file_path, key, duration, tempo, note_count, track_count,"
                                             " file_size, midi_classification, last_modified,"
                                             " ABS(tempo - ?1) / 140.0 + ABS(note_count - ?2) / 5000.0 + ABS(duration - ?3) / 32.0 +"
                                             " CASE WHEN key = ?4 THEN 0.0 ELSE 0.5 END AS distance"
                                             " FROM midi_files WHERE id != ?5 ORDER BY distance IS NULL, distance LIMIT ?6");
            whole.bind (1, source.tempo);
            whole.bind (2, source.noteCount);
            whole.bind (3, source.duration);
            whole.bind (4, source.key);
            whole.bind (5, origin);
            whole.bind (6, limit);
            std::vector<std::int64_t> expected;
            while (whole.stepRow())
                expected.push_back (whole.columnInt64 (0));
            EXPECT_EQ (idsOf (SimilarFileReads::findSimilarByMetadata (db, origin, limit)), expected) << "origin " << origin << ", limit " << limit;
        }
}

TEST_F (SimilarFiles, CombinedRankingWeightsAndNearCopies)
{
    buildRanking();
    ScopedLogCapture log;
    const auto ranked = SimilarFileReads::findSimilarWithFingerprints (db, source, 10, Mode::Combined);
    ASSERT_EQ (idsOf (ranked), (std::vector<std::int64_t> { same, shorter, chordsOnly }))
        << "no fingerprint scores 0 and the near copy is never offered";
    // For shorter, the melody part is 0.6 * 4 / 6 = 0.4 and the rhythm part 0.4 * 0.5 = 0.2,
    // together 0.6. Its 2 chords are too few to compare, so its chord similarity stays at -1 and
    // the other two parts share the full weight.
    EXPECT_FLOAT_EQ (ranked[0].score, 1.0f);
    EXPECT_FLOAT_EQ (ranked[1].score, 0.6f) << "fewer than 4 chords: melody 0.6, rhythm 0.4";
    EXPECT_FLOAT_EQ (ranked[1].melodySimilarity, 4.0f / 6.0f);
    EXPECT_FLOAT_EQ (ranked[1].rhythmSimilarity, 0.5f);
    EXPECT_EQ (ranked[1].chordSimilarity, -1.0f);
    EXPECT_FLOAT_EQ (ranked[2].score, 0.3f);
    EXPECT_FLOAT_EQ (ranked[2].chordSimilarity, 1.0f);
    EXPECT_TRUE (log.contains ("[Similarity] Combined | 3 results | #1 same.mid(1.00) #2 shorter.mid(0.60) #3 chords.mid(0.30)"));

    EXPECT_EQ (SimilarFileReads::findSimilarWithFingerprints (db, source, 1, Mode::Combined).size(), 1u);
}

TEST_F (SimilarFiles, ModesWeighAndFilterTheirOwnPart)
{
    buildRanking();
    // chordsOnly drops out because its melody has no interval in common with the source. same
    // stays although it is classified as chord, so this mode does not filter by classification.
    const auto melody = SimilarFileReads::findSimilarWithFingerprints (db, source, 10, Mode::Melody);
    ASSERT_EQ (idsOf (melody), (std::vector<std::int64_t> { same, shorter }));
    EXPECT_EQ (melody[0].chordSimilarity, 0.0f) << "both have 4 chords but the mode does not weigh them";
    EXPECT_EQ (melody[1].chordSimilarity, -1.0f);

    EXPECT_EQ (idsOf (SimilarFileReads::findSimilarWithFingerprints (db, source, 10, Mode::Chords)), (std::vector<std::int64_t> { same, chordsOnly }))
        << "classifications with chord, or else pad";
    EXPECT_EQ (idsOf (SimilarFileReads::findSimilarWithFingerprints (db, source, 10, Mode::Arpeggios)), (std::vector<std::int64_t> { chordsOnly }));
    EXPECT_EQ (idsOf (SimilarFileReads::findSimilarWithFingerprints (db, source, 10, (Mode) 9)), (std::vector<std::int64_t> { same, shorter }))
        << "an unknown mode weighs melody and rhythm only";

    const auto fewChords = file ("/lib/few.mid", 100, 50, 4, 77);
    print (fewChords, { 1, 2, 3 }, { 1, 2, 3 }, { 0, 5, 7 });
    // A source with 3 chords is below the minimum of 4, so there is nothing to rank in this mode.
    // It does have melody and rhythm, so the metadata fallback does not step in either and the
    // list is empty.
    EXPECT_TRUE (SimilarFileReads::findSimilarWithFingerprints (db, fewChords, 10, Mode::Chords).empty());
}

TEST_F (SimilarFiles, WithoutAFingerprintTheMetadataOrderIsUsed)
{
    buildRanking();
    ScopedLogCapture log;
    const auto fallback = SimilarFileReads::findSimilarWithFingerprints (db, unprinted, 10, Mode::Rhythm);
    EXPECT_TRUE (log.contains ("[Similarity] Rhythm source has no fingerprint; metadata fallback"));
    EXPECT_EQ (idsOf (fallback), idsOf (SimilarFileReads::findSimilarByMetadata (db, unprinted, 10)));
    for (const auto& record : fallback)
        EXPECT_EQ (record.score, 0.0f);

    EXPECT_EQ (idsOf (SimilarFileReads::findSimilarWithFingerprints (db, nearCopy, 10, Mode::Combined)).front(), same)
        << "the source itself (same size, notes and length) is not its own similar file";
    // Now the row exists but holds chords only. The fallback lists all 5 other files; the filter
    // of the Chords mode would have left at most same and chordsOnly, so equal sizes show that it
    // was not applied.
    print (unprinted, {}, {}, { 0, 5, 7, 5 });
    EXPECT_EQ (SimilarFileReads::findSimilarWithFingerprints (db, unprinted, 10, Mode::Chords).size(), fallback.size())
        << "chords alone are not enough to rank: the fallback applies, without the mode's filter";
}

TEST_F (SimilarFiles, FingerprintRowsAndBrokenRhythmBlobs)
{
    const auto id = file ("/lib/print.mid", 120, 10, 1, 1);
    EXPECT_EQ (SimilarFileReads::getFingerprint (db, id), nullptr);

    print (id, { -3, 120 }, { 0.5f, 960.0f }, { 7, 11 });
    auto stored = SimilarFileReads::getFingerprint (db, id);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->melodyIntervals, (std::vector<std::int8_t> { -3, 120 }));
    EXPECT_EQ (stored->rhythmOnsets, (std::vector<float> { 0.5f, 960.0f }));
    EXPECT_EQ (stored->chordDegrees, (std::vector<std::int8_t> { 7, 11 }));
    EXPECT_EQ (stored->chordCount, 2);
    EXPECT_EQ (stored->version, 2);

    // Plain floats under codec 0 are read as they are.
    const auto plain = GalaxyBlobCodec::encodeF32LE ({ 1.5f });
    // Needs no WHERE, as this library holds a single fingerprint. The codec is written along with
    // the blob because it decides how the bytes are read.
    LibraryStatement update (db.connection(), "UPDATE midi_fingerprints SET rhythm_onsets = ?1, rhythm_codec = ?2");
    update.bindBlob (1, plain.getData(), plain.getSize());
    update.bind (2, 0);
    ASSERT_TRUE (update.stepDone());
    EXPECT_EQ (SimilarFileReads::getFingerprint (db, id)->rhythmOnsets, (std::vector<float> { 1.5f }));

    const char garbage[] = "not zlib at all";
    // SQLite refuses new bindings on a statement that has been stepped until it is reset.
    update.resetAndClear();
    // 15 is the length of the text without its closing zero, and the log line below must name the
    // same size.
    update.bindBlob (1, garbage, 15);
    update.bind (2, 1);
    ASSERT_TRUE (update.stepDone());
    ScopedLogCapture log;
    // Damage to one list does not lose the row: the fingerprint is still returned, with an empty
    // rhythm and the melody intact, and the damage is logged.
    stored = SimilarFileReads::getFingerprint (db, id);
    ASSERT_NE (stored, nullptr);
    EXPECT_TRUE (stored->rhythmOnsets.empty());
    EXPECT_EQ (stored->melodyIntervals.size(), 2u) << "only the broken list is lost";
    EXPECT_TRUE (log.contains ("GalaxyBlobCodec corrupt zlib rhythm blob size: 15"));
}
