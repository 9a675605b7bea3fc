/*
 * Stores fingerprints, vectors, layout points and layout metadata through GalaxyRows in a real
 * library file, then reads them back through its readers or plain SQL. File rows come first,
 * because a fingerprint, vector or point for a missing file is refused by a foreign key. A vector
 * carries a version and a quality, which decide whether readers return it; points are grouped by
 * layout version, and anchors combine both tables. The longest test compares the similarity search
 * over one block of vectors with a plain search written out in the test.
 */
#include "library/browse/SimilarFileReads.h"
#include "library/db/GalaxyBlobCodec.h"
#include "library/db/QuilloDatabase.h"
#include "library/galaxy/GalaxyRows.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using quillo::test::addFile;
using quillo::test::freshLibraryFile;
using quillo::test::layoutPoint;
using quillo::test::ScopedLogCapture;

namespace
{
struct GalaxyLibrary : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (db.open (freshLibraryFile ("galaxy")));
        // The ids are asserted because the tests below name files 1, 2 and 3 directly.
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ (addFile (db, 0, "/g/" + juce::String (i) + ".mid"), i);
    }

    std::int64_t scalar (const char* sql)
    {
        LibraryStatement query (db.connection(), sql);
        // -999 marks a missing row; none of the tests expects it as a value.
        return query.stepRow() ? query.columnInt64 (0) : -999;
    }

    QuilloDatabase db;
};

// 58 is the length a vector needs to serve as an anchor or in the similarity search, so tests that
// want another length build their own.
std::vector<float> vector58 (float value)
{
    return std::vector<float> (58, value);
}
} // namespace

TEST_F (GalaxyLibrary, FingerprintRowIsExactlyTheRecord)
{
    // The fields are, in order, file id, version, melody intervals, rhythm onsets, chord degrees,
    // one more number and the articulation score.
    ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { 1, 2, { -3, 4 }, { 0.5f, 1.5f }, { 7 }, 2, 90 }));
    // Storing again for the same file replaces the whole row: the earlier melody {-3, 4} and chord
    // {7} must be gone, not kept because the new lists are empty.
    ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { 1, 2, {}, { 0.25f }, {}, 0, 128 }));
    EXPECT_EQ (scalar ("SELECT melody_intervals IS NULL AND chord_degrees IS NULL AND rhythm_codec = 1 FROM midi_fingerprints"), 1)
        << "empty lists are NULL and nothing of the earlier row is merged";

    // The onset blob can't be decoded alone; the codec number stored beside it has to be passed
    // along.
    LibraryStatement row (db.connection(), "SELECT rhythm_onsets, rhythm_codec FROM midi_fingerprints WHERE file_id = 1");
    ASSERT_TRUE (row.stepRow());
    EXPECT_EQ (GalaxyBlobCodec::decodeRhythmOnsets (row.columnBlob (0), (size_t) row.columnBytes (0), row.columnInt (1)),
               std::vector<float> { 0.25f });

    // File id 0 is turned down before any SQL runs, so nothing is logged. Id 99 looks valid and is
    // caught by the database, which leaves one log line.
    ScopedLogCapture log;
    EXPECT_FALSE (GalaxyRows::storeFingerprint (db, { 0, 2, {}, {}, {}, 0, 128 }));
    EXPECT_TRUE (log.lines().isEmpty()) << "refused without touching the database";
    EXPECT_FALSE (GalaxyRows::storeFingerprint (db, { 99, 2, {}, {}, {}, 0, 128 })) << "no such file row";
    EXPECT_EQ (log.countStartingWith ("DB fingerprint store failed: FOREIGN KEY constraint failed"), 1);
}

TEST_F (GalaxyLibrary, VectorQualityNeverGoesDown)
{
    // The fields are file id, version, values, snippet offset and quality. The checks pack two
    // columns into one number: quality 1 and version 2 give 1 * 10 + 2 = 12.
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 1, 1, vector58 (1.0f), 0.5f, 1 }));
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 1, 2, vector58 (2.0f), 0.0f, 0 }));
    EXPECT_EQ (scalar ("SELECT quality * 10 + version FROM galaxy_vectors WHERE file_id = 1"), 12)
        << "a vector from stored data takes the numbers and version but keeps the grade";
    // The offset follows the newer vector even though the quality does not: 0.5 from the first
    // store would read as 5 here.
    EXPECT_EQ (scalar ("SELECT snippet_offset * 10 FROM galaxy_vectors WHERE file_id = 1"), 0);
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 1, 2, vector58 (0.0f), 0.0f, -1 }));
    EXPECT_EQ (scalar ("SELECT quality FROM galaxy_vectors WHERE file_id = 1"), 1) << "a failed re-read never lowers it";
    // A lower grade does not block the write. The zeros sent with quality -1 have replaced the
    // values, while the stored quality is still 1.
    EXPECT_EQ (GalaxyRows::getAllGalaxyVectors (db, 0)[0].second, vector58 (0.0f));

    // With no earlier row to keep a grade from, -1 is stored as it is, and a minimum quality of 0
    // leaves the file out.
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 2, 2, vector58 (0.0f), 0.0f, -1 }));
    EXPECT_EQ (GalaxyRows::getGalaxyVectorFileIds (db, 0), std::vector<std::int64_t> { 1 }) << "an unreadable file's vector takes no part in a layout";
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 2, 2, vector58 (0.0f), 0.0f, 0 }));
    EXPECT_EQ (scalar ("SELECT quality FROM galaxy_vectors WHERE file_id = 2"), 0) << "a better grade raises it";
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 1, 2, vector58 (2.0f), 0.0f, 1 }));
    EXPECT_EQ (scalar ("SELECT quality * 10 + version FROM galaxy_vectors WHERE file_id = 1"), 12);
    EXPECT_EQ (GalaxyRows::getAllGalaxyVectors (db, 0)[0].second, vector58 (2.0f));
    // 58 floats of 4 bytes each make 232 bytes, so the blob holds the raw values and no header.
    EXPECT_EQ (scalar ("SELECT length(vector) FROM galaxy_vectors"), 232);

    // An empty vector and a file id of 0 are both refused.
    EXPECT_FALSE (GalaxyRows::storeGalaxyVector (db, { 2, 2, {}, 0.0f, 1 }));
    EXPECT_FALSE (GalaxyRows::storeGalaxyVector (db, { 0, 2, vector58 (1.0f), 0.0f, 1 }));
}

TEST_F (GalaxyLibrary, AVectorStoredAsLikelyNewIsStoredAsTheUpsertStoresIt)
{
    // The flag is just a guess that no row exists. Each pass stores once when the guess is right
    // and once when it is wrong, and both ways of storing must leave the same row.
    for (const bool likelyNew : { false, true })
    {
        SCOPED_TRACE (likelyNew ? "likely new" : "upsert");
        // Empties the table so that the first store of each pass really meets no row.
        ASSERT_TRUE (db.execute ("DELETE FROM galaxy_vectors"));
        ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 1, 1, vector58 (1.0f), 0.5f, 1 }, likelyNew));
        // A row there already is updated in place.
        ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 1, 2, vector58 (2.0f), 0.25f, 3 }, likelyNew));
        EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_vectors"), 1);
        // Quality 3 and version 2 give 3 * 10 + 2 = 32; here the new quality is higher than the
        // stored 1, so it is taken.
        EXPECT_EQ (scalar ("SELECT quality * 10 + version FROM galaxy_vectors WHERE file_id = 1"), 32);
        EXPECT_EQ (scalar ("SELECT snippet_offset * 100 FROM galaxy_vectors WHERE file_id = 1"), 25);
        EXPECT_EQ (GalaxyRows::getAllGalaxyVectors (db, 0)[0].second, vector58 (2.0f));
        // A file without a row takes no vector, and the library's other rows stay.
        ScopedLogCapture log;
        // File 9 was not added, so the foreign key refuses the vector under either flag value, and
        // the count below shows that file 1's row survived the failure.
        EXPECT_FALSE (GalaxyRows::storeGalaxyVector (db, { 9, 2, vector58 (1.0f), 0.0f, 1 }, likelyNew));
        EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_vectors"), 1);
    }
}

TEST_F (GalaxyLibrary, AFingerprintStoredAsLikelyNewIsStoredAsTheReplaceStoresIt)
{
    for (const bool likelyNew : { false, true })
    {
        SCOPED_TRACE (likelyNew ? "likely new" : "replace");
        // As with the vectors, each pass has to begin without a row, or the first store would
        // already be a replacement.
        ASSERT_TRUE (db.execute ("DELETE FROM midi_fingerprints"));
        ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { 1, 1, { 1, 2 }, { 0.5f }, { 3 }, 1, 100 }, nullptr, likelyNew));
        // A row there already is replaced.
        ASSERT_TRUE (GalaxyRows::storeFingerprint (db, { 1, 2, { -4 }, { 1.5f, 2.0f }, {}, 0, 90 }, nullptr, likelyNew));
        EXPECT_EQ (scalar ("SELECT COUNT(*) FROM midi_fingerprints"), 1);
        const auto stored = SimilarFileReads::getFingerprint (db, 1);
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->version, 2);
        EXPECT_EQ (stored->melodyIntervals, std::vector<std::int8_t> ({ -4 }));
        EXPECT_EQ (stored->rhythmOnsets, std::vector<float> ({ 1.5f, 2.0f }));
        // The first store had chord degree 3. An empty list after the second shows that the row
        // was replaced whole and not filled in field by field.
        EXPECT_TRUE (stored->chordDegrees.empty());
        EXPECT_EQ ((int) stored->articulationScore, 90);
        // A file without a row takes no fingerprint.
        ScopedLogCapture log;
        EXPECT_FALSE (GalaxyRows::storeFingerprint (db, { 9, 2, { 1 }, { 0.5f }, {}, 0, 128 }, nullptr, likelyNew));
        EXPECT_EQ (scalar ("SELECT COUNT(*) FROM midi_fingerprints"), 1);
    }
}

TEST_F (GalaxyLibrary, VectorReadersSkipCorruptAndStaleRows)
{
    // Each file differs in one respect: file 1 is current and good, file 2 has the lower quality
    // 0, and file 3 has the older version 1.
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 1, 2, vector58 (1.0f), 0.0f, 1 }));
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 2, 2, vector58 (2.0f), 0.0f, 0 }));
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 3, 1, vector58 (3.0f), 0.0f, 1 }));
    // A row is stale when its version is below the one asked about: file 3's version 1 is fine
    // against 1 but stale against 2.
    EXPECT_FALSE (GalaxyRows::hasStaleGalaxyRows (db, 1));
    EXPECT_TRUE (GalaxyRows::hasStaleGalaxyRows (db, 2));

    EXPECT_EQ (GalaxyRows::getGalaxyVectorCount (db, 0), 3) << "the count takes every version";
    // Files 1 and 3 have quality 1 and are counted, yet the id list below gives file 1 alone,
    // because that reader also drops the old version.
    EXPECT_EQ (GalaxyRows::getGalaxyVectorCount (db, 1), 2);
    EXPECT_EQ (GalaxyRows::getGalaxyVectorFileIds (db, 1), std::vector<std::int64_t> { 1 });

    // Seven bytes can't be split into 4-byte floats, so decoding fails. File 2 then drops out for
    // its blob and file 3 for its version, leaving file 1.
    ASSERT_TRUE (db.execute ("UPDATE galaxy_vectors SET vector = x'01020304050607' WHERE file_id = 2"));
    ScopedLogCapture log;
    const auto all = GalaxyRows::getAllGalaxyVectors (db, 0);
    ASSERT_EQ (all.size(), 1u);
    EXPECT_EQ (all[0].first, 1);
    EXPECT_TRUE (log.contains ("GalaxyBlobCodec corrupt f32 blob size: 7"));
}

TEST_F (GalaxyLibrary, AnchorsNeedAWholeVectorAndAPoint)
{
    // All three files get a point in layout 4, so the vectors alone decide: file 2 has two values
    // instead of 58, and file 3 has quality 0.
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 1, 2, vector58 (1.0f), 0.0f, 1 }));
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 2, 2, { 1.0f, 2.0f }, 0.0f, 1 }));
    ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { 3, 2, vector58 (3.0f), 0.0f, 0 }));
    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, { layoutPoint (1, 1.5f, -2.0f, 4), layoutPoint (2, 0.0f, 0.0f, 4),
                                              layoutPoint (3, 3.0f, 3.0f, 4) }));

    const auto anchors = GalaxyRows::getAnchorVectorsWithPositions (db, 4, 1);
    ASSERT_EQ (anchors.size(), 1u);
    EXPECT_EQ (anchors[0].fileId, 1);
    EXPECT_EQ (anchors[0].x, 1.5f);
    EXPECT_EQ (anchors[0].y, -2.0f);
    // Lowering the minimum quality to 0 brings file 3 in, but file 2 stays out for its length.
    // Layout 5 has no points, so it gives no anchors.
    EXPECT_EQ (GalaxyRows::getAnchorVectorsWithPositions (db, 4, 0).size(), 2u);
    EXPECT_TRUE (GalaxyRows::getAnchorVectorsWithPositions (db, 5, 0).empty());
}

TEST_F (GalaxyLibrary, LayoutBatchSkipsPointsOfDeletedFiles)
{
    // Removing the file row makes its later point violate the foreign key, as when a file is
    // deleted while a layout is being computed.
    ASSERT_TRUE (db.execute ("DELETE FROM midi_files WHERE id = 3"));

    ScopedLogCapture log;
    // The bad point sits in the middle on purpose: the one after it must still be stored, and the
    // batch counts as a success because two of three rows went in.
    EXPECT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, { layoutPoint (1, 1, 1), layoutPoint (3, 2, 2), layoutPoint (2, 3, 3) }));
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_layout"), 2);
    EXPECT_TRUE (log.contains ("DB galaxy layout batch store: skipped 1 of 3 rows (FOREIGN KEY constraint failed)"))
        << log.lines().joinIntoString ("\n");

    // When no row can be stored the batch fails as a whole, unlike an empty batch, which has
    // nothing to store and succeeds.
    EXPECT_FALSE (GalaxyRows::storeGalaxyLayoutBatch (db, { layoutPoint (3, 1, 1, 2), layoutPoint (7, 1, 1, 2) }));
    EXPECT_TRUE (log.contains ("DB galaxy layout batch store: all 2 rows skipped (FOREIGN KEY constraint failed) - aborting"));
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE layout_version = 2"), 0);
    EXPECT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, {}));
    EXPECT_EQ (scalar ("SELECT sqlite_version() IS NOT NULL"), 1) << "the connection is out of every transaction";
    // SQLite refuses BEGIN inside an open transaction, so this passes only if the batches above,
    // the aborted one included, closed theirs.
    EXPECT_TRUE (db.execute ("BEGIN IMMEDIATE"));
    EXPECT_TRUE (db.execute ("COMMIT"));
}

TEST_F (GalaxyLibrary, LayoutVersionsAndPoints)
{
    // 0 means that no layout exists, which is why reserved numbers start at 1.
    EXPECT_EQ (GalaxyRows::getGalaxyLayoutVersion (db), 0);
    EXPECT_EQ (GalaxyRows::reserveGalaxyLayoutVersion (db), 1) << "an empty table and no counter";

    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, { layoutPoint (1, 0, 0, 3), layoutPoint (1, 0, 0, 5), layoutPoint (2, 0, 0, 5) }));
    // The spaces around the counter are ignored, so it reads as 7. That is ahead of the newest
    // stored layout, 5, and the next number is 8. Reserving does not create a layout, so the
    // current version is still 5.
    ASSERT_TRUE (db.execute ("UPDATE app_config SET value = ' 7 ' WHERE key = 'galaxy_layout_version_seq'"));
    EXPECT_EQ (GalaxyRows::reserveGalaxyLayoutVersion (db), 8);
    EXPECT_EQ (GalaxyRows::getGalaxyLayoutVersion (db), 5);
    // -1 asks for the newest layout, here 5 with files 1 and 2. 0 is taken literally and finds
    // nothing.
    EXPECT_EQ (GalaxyRows::getGalaxyLayoutFileIds (db, -1), (std::vector<std::int64_t> { 1, 2 }));
    EXPECT_EQ (GalaxyRows::getGalaxyLayoutFileIds (db, 3), std::vector<std::int64_t> { 1 });
    EXPECT_TRUE (GalaxyRows::getGalaxyLayoutFileIds (db, 0).empty());

    // File 42 has no point in this layout, and its id does not make the deletion fail.
    EXPECT_TRUE (GalaxyRows::deleteGalaxyLayoutPoints (db, 5, { 2, 42 }));
    EXPECT_EQ (GalaxyRows::getGalaxyLayoutFileIds (db, 5), std::vector<std::int64_t> { 1 });
    // With both layouts cleared no points remain, so the 9 below can come only from the counter
    // that the last reservation left at 8.
    EXPECT_TRUE (GalaxyRows::clearGalaxyLayout (db, 5));
    EXPECT_TRUE (GalaxyRows::clearGalaxyLayout (db, 3));
    EXPECT_EQ (GalaxyRows::reserveGalaxyLayoutVersion (db), 9) << "numbers are never handed out twice, even after a clear";

    ASSERT_TRUE (db.execute ("UPDATE app_config SET value = 'junk' WHERE key = 'galaxy_layout_version_seq'"));
    EXPECT_EQ (GalaxyRows::reserveGalaxyLayoutVersion (db), 1) << "a non-numeric counter reads as 0";
}

TEST_F (GalaxyLibrary, MetaKeepsTheGridSizeOfItsVersion)
{
    LibraryBrowse::GalaxyLayoutMeta meta;
    meta.layoutVersion = 5;
    meta.vectorCount = 3;
    meta.method = "full_umap_v4";
    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutMeta (db, meta));
    // The grid size is written with plain SQL and not through the meta record. Storing the record
    // again must update the method and leave the 12 alone, which replacing the whole row would not
    // do.
    ASSERT_TRUE (db.execute ("UPDATE galaxy_layout_meta SET earth_grid_size = 12 WHERE layout_version = 5"));
    meta.method = "knn_interpolation_v4";
    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutMeta (db, meta));
    meta.layoutVersion = 6;
    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutMeta (db, meta));
    EXPECT_EQ (scalar ("SELECT earth_grid_size FROM galaxy_layout_meta WHERE layout_version = 5"), 12);
    EXPECT_EQ (scalar ("SELECT earth_grid_size FROM galaxy_layout_meta WHERE layout_version = 6"), 0);

    // The method of the newest layout with points, not of the newest meta row.
    EXPECT_EQ (GalaxyRows::getLatestGalaxyLayoutMethod (db), "");
    // Until now there were metadata rows but no points, so the method was empty. This point
    // belongs to layout 5, so that layout's method is returned although metadata for 6 exists.
    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, { layoutPoint (1, 0, 0, 5) }));
    EXPECT_EQ (GalaxyRows::getLatestGalaxyLayoutMethod (db), "knn_interpolation_v4");
}

TEST_F (GalaxyLibrary, ParentlessVectorsAreDeletedOnlyWithoutTheirFile)
{
    for (std::int64_t id = 1; id <= 3; ++id)
        ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { id, 2, vector58 (1.0f), 0.0f, 1 }));
    // With foreign keys on, the vector could not be left behind without its file. They are
    // switched off for this one deletion and back on afterwards.
    ASSERT_TRUE (db.execute ("PRAGMA foreign_keys=OFF; DELETE FROM midi_files WHERE id = 2; PRAGMA foreign_keys=ON"));

    // File 1 still exists, so its vector is kept, and 77 has no vector to delete. Only ids whose
    // vector was really removed are returned.
    EXPECT_EQ (GalaxyRows::deleteParentlessGalaxyVectors (db, { 1, 2, 77 }), std::vector<std::int64_t> { 2 });
    EXPECT_EQ (GalaxyRows::getGalaxyVectorCount (db, 0), 2);
    EXPECT_TRUE (GalaxyRows::deleteParentlessGalaxyVectors (db, {}).empty());
}

// The search over the vectors read in one block finds what it found over each vector
// read alone: the same rows, and the same neighbours, distances and tie order.
TEST_F (GalaxyLibrary, TheSearchOverTheBlockFindsWhatItFoundOverEachVector)
{
    // The fixed seed gives the same vectors on each run, so a failure can be repeated.
    std::mt19937 random (11);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> shared (58);
    for (auto& v : shared)
        v = value (random);
    for (std::int64_t id = 1; id <= 240; ++id)
    {
        // The fixture has already added files 1 to 3; the rest are added here, with ids that must
        // match the loop because the special cases below are picked by id.
        if (id > 3)
        {
            ASSERT_EQ (addFile (db, 0, "/g/" + juce::String (id) + ".mid"), id);
        }
        auto vector = id % 7 == 0 ? shared : std::vector<float> (58); // every seventh ties
        if (id % 7 != 0)
            for (auto& v : vector)
                v = value (random);
        if (id == 20)
            vector.resize (57); // another length takes no part
        // One NaN makes the distance to any other vector NaN, so this file must appear in no
        // result. It is also a multiple of 7 and would otherwise be one of the ties.
        if (id == 21)
            vector[5] = std::numeric_limits<float>::quiet_NaN();
        // File 22 gets the old version, which the readers skip, and file 23 gets quality 0, which
        // counts in the first pass below and not in the second.
        ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { id, id == 22 ? 1 : 2, vector, 0.0f, id == 23 ? 0 : 1 }));
    }
    ASSERT_TRUE (db.execute ("UPDATE galaxy_vectors SET vector = x'01020304050607' WHERE file_id = 24"));

    for (const int minQuality : { 0, 1 })
    {
        SCOPED_TRACE (minQuality);
        ScopedLogCapture log;
        const auto each = GalaxyRows::getAllGalaxyVectors (db, minQuality);
        const auto block = GalaxyRows::getGalaxySimilarityCandidates (db, minQuality);
        EXPECT_TRUE (log.contains ("GalaxyBlobCodec corrupt f32 blob size: 7")) << "a corrupt row is left out as before";
        // Both readers must skip the same rows and keep the same order, since the loop below
        // compares them index by index.
        ASSERT_EQ (block.size(), each.size());
        for (size_t row = 0; row < each.size(); ++row)
        {
            ASSERT_EQ (block.fileId (row), each[row].first);
            if (each[row].second.size() == 58)
            {
                // Compares bytes because NaN is not equal to itself, so comparing file 21's values
                // as floats would fail even on a perfect copy.
                EXPECT_EQ (std::memcmp (block.values (row), each[row].second.data(), 58 * sizeof (float)), 0) << "bit for bit, NaN too";
            }
        }

        // The search as it was, over the vectors one by one.
        const auto nearestEach = [&each] (std::int64_t fileId, const std::vector<float>& asking)
        {
            std::vector<GalaxySimilaritySearch::Neighbor> found;
            if (asking.size() != 58)
                return found;
            for (const auto& [id, vector] : each)
            {
                if (id == fileId || vector.size() != 58)
                    continue;
                // The distance is the sum of absolute differences, with slot 30 weighted 25 times.
                // The slots are added in order and in float: another order could round differently
                // and upset the bitwise comparison below.
                float sum = 0.0f;
                for (int slot = 0; slot < 58; ++slot)
                    sum += (slot == 30 ? 25.0f : 1.0f) * std::abs (asking[(size_t) slot] - vector[(size_t) slot]);
                // NaN has to go before sorting, because it compares false with everything and
                // would leave std::sort without a valid ordering.
                if (! std::isnan (sum))
                    found.push_back ({ id, sum });
            }
            // Equal distances are settled by the smaller file id, so the result does not depend on
            // the order in which rows were read.
            std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b)
                       { return a.distance < b.distance || (! (b.distance < a.distance) && a.fileId < b.fileId); });
            found.resize (std::min<size_t> (found.size(), 20));
            return found;
        };
        // File 7 is one of the ties, 20 has the wrong length and 21 holds a NaN; the others have
        // ordinary random vectors.
        for (const std::int64_t asker : { 1, 7, 20, 21, 100, 239 })
        {
            SCOPED_TRACE (asker);
            const auto source = std::find_if (each.begin(), each.end(), [asker] (const auto& e) { return e.first == asker; });
            const auto row = block.find (asker);
            // Whether an asker is present must agree too: the block may neither lose a file that
            // the single reader returns nor add one.
            ASSERT_EQ (row.has_value(), source != each.end());
            if (! row)
                continue;
            const auto nearest = GalaxySimilaritySearch::findNearest (asker, block.vector (*row), block, 20);
            const auto expected = nearestEach (asker, source->second);
            ASSERT_EQ (nearest.size(), expected.size());
            for (size_t i = 0; i < nearest.size(); ++i)
            {
                EXPECT_EQ (nearest[i].fileId, expected[i].fileId) << i;
                EXPECT_EQ (std::memcmp (&nearest[i].distance, &expected[i].distance, sizeof (float)), 0) << "bit for bit, at " << i;
            }
            if (asker == 7)
            {
                // Of the 34 multiples of 7, file 21 is out for its NaN and 7 is asking, which
                // leaves 32 at distance 0 for 20 places. The id order therefore decides the order
                // and also who gets in.
                EXPECT_EQ (nearest[0].fileId, 14) << "the ties come by ascending id";
            }
        }
    }
}

TEST (QuilloDatabaseGalaxy, ClosedObjectGivesEmptyResults)
{
    // The object is not opened, so each call must cope without a connection: stores report false,
    // lists are empty, and the reserved version is 0, a number that the open library above does
    // not hand out.
    QuilloDatabase db;
    EXPECT_FALSE (GalaxyRows::storeFingerprint (db, { 1, 2, {}, {}, {}, 0, 128 }));
    EXPECT_FALSE (GalaxyRows::storeGalaxyVector (db, { 1, 2, { 1.0f }, 0.0f, 1 }));
    EXPECT_FALSE (GalaxyRows::storeGalaxyLayoutBatch (db, { layoutPoint (1, 0, 0) }));
    EXPECT_EQ (GalaxyRows::reserveGalaxyLayoutVersion (db), 0);
    EXPECT_FALSE (GalaxyRows::hasStaleGalaxyRows (db, 2));
    EXPECT_TRUE (GalaxyRows::getAllGalaxyVectors (db, 0).empty());
    EXPECT_TRUE (GalaxyRows::getGalaxySimilarityCandidates (db, 0).empty());
    EXPECT_EQ (GalaxyRows::getLatestGalaxyLayoutMethod (db), "");
}
