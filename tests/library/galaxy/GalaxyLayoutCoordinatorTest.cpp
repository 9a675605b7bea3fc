/*
 * Drives the layout coordinator over small prepared libraries and checks which way each run takes:
 * too few vectors, up to date, interpolation of a few new points, full recompute, or cancelled. A
 * test stores vectors, places some of them under a layout version and writes the meta row, then
 * calls run and compares the result, the log lines and the stored points. Log lines matter twice,
 * as evidence of the decision and as the moment at which a test cancels. Deletion of stale and
 * parentless rows and the numbering of versions are checked along the way.
 */
#include "library/galaxy/GalaxyLayoutCoordinator.h"

#include "library/galaxy/GalaxyRows.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/galaxy/GalaxyTestLibrary.h"

using Status = GalaxyLayoutCoordinator::Status;

namespace
{
struct GalaxyLayoutCoordinatorTest : quillo::test::GalaxyTestLibrary
{
    // One run; cancels as soon as a logged line begins with cancelAfter (when given).
    GalaxyLayoutCoordinator::Result run (bool forceFull = false, const juce::String& cancelAfter = {})
    {
        // Starting empty makes logged() speak of the latest run only, which tests with several
        // runs depend on.
        lines.clear();
        bool stop = false;
        return GalaxyLayoutCoordinator::run (
            db, GalaxyLayoutEngine {}, { forceFull }, [&] { return stop; },
            [&] (const juce::String& line)
            {
                lines.add (line);
                // Once set, the flag stays set for the rest of the run. The test for an empty text
                // is needed because every line starts with the empty string, and each run would
                // then be cancelled at its first line.
                stop = stop || (cancelAfter.isNotEmpty() && line.startsWith (cancelAfter));
            },
            {});
    }

    bool logged (const juce::String& line) const { return lines.contains (line); }

    juce::StringArray lines;
};
} // namespace

TEST_F (GalaxyLayoutCoordinatorTest, TooFewVectorsThenAFirstFullLayout)
{
    addFiles (50);
    // Fifty files but 49 vectors, one below the minimum; the vector of file 50 added below tips
    // the library into its first full layout.
    storeVectors (1, 49);
    auto result = run();
    EXPECT_EQ (result.status, Status::NotEnoughVectors);
    EXPECT_TRUE (logged ("[Galaxy] Not enough vectors (49) for layout computation, need at least 50"));

    storeVectors (50, 50);
    result = run();
    EXPECT_EQ (result.status, Status::FullRecompute);
    EXPECT_EQ (result.layoutVersion, 1);
    EXPECT_EQ (result.pointsStored, 50);
    EXPECT_EQ (result.newPoints, 50);
    EXPECT_EQ (pointCount (1), 50);
    EXPECT_TRUE (logged ("[Galaxy] Full UMAP recompute: 50 missing of 50 total"));
    EXPECT_EQ (text ("SELECT method || '|' || trigger_reason || '|' || vector_count FROM galaxy_layout_meta"),
               "full_umap_v4|migration|50");

    result = run();
    EXPECT_EQ (result.status, Status::UpToDate);
    EXPECT_TRUE (logged ("[Galaxy] Layout v1 is up to date"));
}

TEST_F (GalaxyLayoutCoordinatorTest, FivePercentIsInterpolatedAndMoreIsRecomputed)
{
    addFiles (1000);
    storeVectors (1, 1000);
    // Leaves 50 of 1000 vectors without a position, exactly 5 %, which still counts as few enough
    // to interpolate.
    place (1, 950, 4);
    storeMeta (4, "full_umap_v4", 950);

    auto result = run();
    EXPECT_EQ (result.status, Status::Interpolated);
    // Interpolated points join the existing layout, so the version stays 4. The meta row changes
    // its method to the interpolation, and both of its counts become 50.
    EXPECT_EQ (result.layoutVersion, 4);
    EXPECT_EQ (result.pointsStored, 50);
    EXPECT_EQ (result.newPoints, 50);
    EXPECT_TRUE (logged ("[Galaxy] kNN interpolation for 50 new points (5% of total)"));
    EXPECT_EQ (pointCount (4), 1000);
    EXPECT_EQ (text ("SELECT method || '|' || vector_count || '|' || interpolated_count FROM galaxy_layout_meta"),
               "knn_interpolation_v4|50|50");
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE x < 0 OR x > 1 OR y < 0 OR y > 1"), 0);

    std::vector<std::int64_t> unplaced;
    for (std::int64_t id = 1; id <= 51; ++id)
        unplaced.push_back (id);
    ASSERT_TRUE (GalaxyRows::deleteGalaxyLayoutPoints (db, 4, unplaced));
    // Removing 51 points gives 5.1 %, just over the limit. The run is cancelled at the line that
    // announces the recompute, which proves the decision without paying for the layout itself.
    result = run (false, "[Galaxy] Full UMAP recompute");
    EXPECT_EQ (result.status, Status::Cancelled) << "51 of 1000 missing is above 5 %";
    EXPECT_TRUE (logged ("[Galaxy] Full UMAP recompute: 51 missing of 1000 total"));
    EXPECT_EQ (result.newPoints, 51);
    EXPECT_EQ (result.layoutVersion, 4);
}

TEST_F (GalaxyLayoutCoordinatorTest, StalePositionsAreRemoved)
{
    addFiles (53);
    storeVectors (1, 50);
    // Three files hold positions they should not have: 51 and 52 are stored with quality -1, and
    // the vector of 53 is set to an older version. That leaves 50 valid vectors against 53 points.
    storeVectors (51, 52, -1); // unreadable files take no part
    storeVectors (53, 53, 1);
    ASSERT_TRUE (db.execute ("UPDATE galaxy_vectors SET version = 1 WHERE file_id = 53"));
    place (1, 53, 2);
    storeMeta (2, "knn_interpolation_v4");

    // A deletion that fails is not reported as done.
    refuse ("DELETE", "galaxy_layout");
    // The count of stale points tells what was found, not what was removed, so it is 3 in this
    // failed attempt as well as in the successful one. A failed clean-up does not turn the run
    // into an error.
    auto result = run();
    EXPECT_EQ (result.status, Status::UpToDate);
    EXPECT_EQ (result.stalePoints, 3);
    EXPECT_FALSE (logged ("[Galaxy] Removed 3 stale layout points"));
    EXPECT_EQ (pointCount (2), 53);

    ASSERT_TRUE (db.execute ("DROP TRIGGER temp.refuse_DELETE_galaxy_layout"));
    result = run();
    EXPECT_EQ (result.status, Status::UpToDate);
    EXPECT_EQ (result.stalePoints, 3);
    EXPECT_EQ (result.newPoints, 0);
    EXPECT_TRUE (logged ("[Galaxy] ID diff: 50 vectors, 53 layout points, 0 missing, 3 stale"));
    EXPECT_TRUE (logged ("[Galaxy] Removed 3 stale layout points"));
    EXPECT_EQ (pointCount (2), 50);
}

TEST_F (GalaxyLayoutCoordinatorTest, AnotherAlgorithmsLayoutIsRecomputed)
{
    addFiles (50);
    storeVectors (1, 50);
    place (1, 50, 3);
    storeMeta (3, "full_umap_v3");

    // All 50 vectors have positions, so only the method name in the meta row can force this
    // recompute. The new layout gets version 3 + 1 = 4 and the points of version 3 are gone
    // afterwards.
    auto result = run();
    EXPECT_TRUE (logged ("[Galaxy] Layout method 'full_umap_v3' does not match current algorithm version (full_umap_v4) - "
                         "forcing full recompute"));
    EXPECT_EQ (result.status, Status::FullRecompute);
    EXPECT_EQ (result.layoutVersion, 4);
    EXPECT_EQ (pointCount (3), 0);
    EXPECT_EQ (pointCount (4), 50);

    ASSERT_TRUE (db.execute ("DELETE FROM galaxy_layout_meta"));
    result = run (false, "[Galaxy] Full UMAP recompute");
    EXPECT_TRUE (logged ("[Galaxy] Layout method '' does not match current algorithm version (full_umap_v4) - forcing full recompute"))
        << "a layout without its meta row is not trusted either";
    EXPECT_EQ (result.status, Status::Cancelled);
}

TEST_F (GalaxyLayoutCoordinatorTest, ParentlessVectorsAreDeletedNotPlaced)
{
    addFiles (52);
    storeVectors (1, 52);
    place (1, 50, 1);
    storeMeta (1, "full_umap_v4");
    // With foreign keys enforced, the file could not be deleted while its vector stays behind;
    // switching them off for one statement creates the orphan this test needs.
    ASSERT_TRUE (db.execute ("PRAGMA foreign_keys = OFF"));
    ASSERT_TRUE (db.execute ("DELETE FROM midi_files WHERE id = 52"));
    ASSERT_TRUE (db.execute ("PRAGMA foreign_keys = ON"));

    const auto result = run();
    EXPECT_TRUE (logged ("[Galaxy] removed 1 parentless vector row(s)"));
    // The orphan is removed before the comparison, so 51 vectors are counted and not 52. One
    // missing of 51 is about 2 %, which leads to interpolation.
    EXPECT_TRUE (logged ("[Galaxy] ID diff: 51 vectors, 50 layout points, 1 missing, 0 stale"));
    EXPECT_EQ (result.status, Status::Interpolated);
    EXPECT_EQ (result.pointsStored, 1);
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_vectors WHERE file_id = 52"), 0);
}

TEST_F (GalaxyLayoutCoordinatorTest, AnchorsAreReReadAndTooFewFallBackToAFullLayout)
{
    addFiles (60);
    // Two of 60 are missing, about 3.3 %, so interpolation is the way to go, but it needs placed
    // vectors to work from and the first choice of quality finds none.
    storeVectors (1, 60, 0); // from stored data only: no anchor of quality 1
    place (1, 58, 1);
    storeMeta (1, "full_umap_v4");

    auto result = run();
    EXPECT_EQ (result.status, Status::Interpolated) << "anchors of quality 0 are read when quality 1 covers too little";
    EXPECT_EQ (pointCount (1), 60);

    // Anchors must hold 58 values: eleven short vectors leave 47.
    ASSERT_TRUE (GalaxyRows::deleteGalaxyLayoutPoints (db, 1, { 59, 60 }));
    // Files 59 and 60 are missing again, and files 1 to 11 get vectors of 57 values. Of the 58
    // placed files 58 - 11 = 47 can serve as anchors, too few, so the run changes to a full layout
    // although the share of missing points alone would not ask for one.
    storeVectors (1, 11, 0, 57);
    result = run();
    EXPECT_TRUE (logged ("[Galaxy] Too few anchors (47), falling back to full UMAP"));
    EXPECT_TRUE (logged ("[Galaxy] Full UMAP recompute: 2 missing of 60 total"));
    EXPECT_EQ (result.status, Status::FullRecompute);
    EXPECT_EQ (pointCount (result.layoutVersion), 60);
}

TEST_F (GalaxyLayoutCoordinatorTest, MissingVectorsThatDoNotDecodePlaceNothing)
{
    addFiles (60);
    storeVectors (1, 60);
    place (1, 58, 1);
    storeMeta (1, "full_umap_v4");
    LibraryStatement corrupt (db.connection(), "UPDATE galaxy_vectors SET vector = ?1 WHERE file_id >= 59");
    // Three bytes cannot hold even one four-byte float, so the two vectors without a position
    // cannot be decoded.
    const char bytes[] = { 1, 2, 3 };
    corrupt.bindBlob (1, bytes, sizeof (bytes));
    ASSERT_TRUE (corrupt.stepDone());

    const auto result = run();
    // Having nothing to place is no failure: the old layout stands, and the gap between 2 new
    // points and 0 stored shows what was left out.
    EXPECT_EQ (result.status, Status::UpToDate);
    EXPECT_EQ (result.newPoints, 2);
    EXPECT_EQ (result.pointsStored, 0);
    EXPECT_EQ (pointCount (1), 58);
}

TEST_F (GalaxyLayoutCoordinatorTest, CancelInsideTheEpochsKeepsTheOldLayout)
{
    addFiles (60);
    storeVectors (1, 60);
    place (1, 60, 2);
    storeMeta (2, "full_umap_v4");

    bool stop = false;
    int progressCalls = 0;
    // Calls the coordinator directly because the fixture's run() passes no progress callback, and
    // here the cancel has to fall in the middle of the computation. The forced recompute is needed
    // since all 60 points are already placed.
    const auto result = GalaxyLayoutCoordinator::run (
        db, GalaxyLayoutEngine {}, { true }, [&] { return stop; }, {},
        [&] (int done, int total)
        {
            ++progressCalls;
            EXPECT_EQ (total, 500);
            // The fourth call is the first to report 100 or more, and no further call may follow
            // it; the count of 4 below checks that.
            stop = done >= 100;
        });
    EXPECT_EQ (result.status, Status::Cancelled);
    EXPECT_EQ (result.layoutVersion, 2);
    EXPECT_EQ (progressCalls, 4);
    EXPECT_EQ (pointCount (2), 60);
    EXPECT_EQ (GalaxyRows::getGalaxyLayoutVersion (db), 2);
    // The cancelled run had already reserved version 3, so the next reservation gives 4 although
    // the stored layout is still version 2.
    EXPECT_EQ (GalaxyRows::reserveGalaxyLayoutVersion (db), 4) << "the cancelled run's version is never reused";
}

TEST_F (GalaxyLayoutCoordinatorTest, CancelFromTheStartTouchesNothing)
{
    addFiles (60);
    storeVectors (1, 60);
    juce::StringArray seen;
    const auto result = GalaxyLayoutCoordinator::run (
        db, GalaxyLayoutEngine {}, {}, [] { return true; }, [&] (const juce::String& line) { seen.add (line); }, {});
    EXPECT_EQ (result.status, Status::Cancelled);
    EXPECT_EQ (result.layoutVersion, 0);
    // Comparing the whole list shows that the run stopped right after its opening line; the
    // version stays 0 because no layout had been looked up yet.
    EXPECT_EQ (seen, juce::StringArray ("[Galaxy] computeGalaxyLayout() called"));
}
