/*
 * Runs the two ways of storing galaxy positions, a full layout and interpolated points, on a real
 * library and reads both tables back. Tests seed an earlier layout with place and storeMeta, call
 * the store, then compare point rows per version and the meta row. A full layout brings a new
 * version and removes the one that was current, while interpolation adds points to the version it
 * is given. They also differ when the meta row is refused: the full layout is undone, the
 * interpolated points stay.
 */
#include "library/galaxy/GalaxyLayoutStore.h"

#include "library/galaxy/GalaxyRows.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/galaxy/GalaxyTestLibrary.h"

#include <sqlite3.h>

using quillo::test::ScopedLogCapture;

namespace
{
struct GalaxyLayoutStoreTest : quillo::test::GalaxyTestLibrary
{
    void SetUp() override
    {
        GalaxyTestLibrary::SetUp();
        // Ids 1 to 20 have a file row; the tests use ids such as 999 for files that are gone.
        addFiles (20);
    }

    // Both ends are included. y carries the id, so id 7 lies at (0.25, 0.07) and a stored row can
    // be traced to its file.
    static std::vector<GalaxyLayoutEngine::LayoutPoint> points (std::int64_t firstId, std::int64_t lastId)
    {
        std::vector<GalaxyLayoutEngine::LayoutPoint> result;
        for (auto id = firstId; id <= lastId; ++id)
            result.push_back ({ id, 0.25f, (float) id / 100.0f });
        return result;
    }

    juce::String metaOf (std::int64_t version)
    {
        // Joining six columns lets one comparison cover the row; in SQL a NULL among them would
        // turn the whole text into NULL.
        LibraryStatement query (db.connection(),
                                         "SELECT vector_count || '|' || method || '|' || interpolated_count || '|' || duration_ms"
                                         " || '|' || trigger_reason || '|' || earth_grid_size FROM galaxy_layout_meta WHERE layout_version = ?1");
        query.bind (1, version);
        return query.stepRow() ? query.columnText (0) : "<none>";
    }
};
} // namespace

TEST_F (GalaxyLayoutStoreTest, FirstFullLayoutIsAMigration)
{
    ASSERT_TRUE (GalaxyLayoutStore::storeFullLayout (db, points (1, 10), 1, 10, 345));
    EXPECT_EQ (pointCount (1), 10);
    EXPECT_EQ (metaOf (1), "10|full_umap_v4|0|345|migration|0");
    EXPECT_EQ (scalar ("SELECT y * 100 FROM galaxy_layout WHERE file_id = 7"), 7);
}

TEST_F (GalaxyLayoutStoreTest, FullLayoutReplacesThePreviousVersionOnly)
{
    place (1, 10, 3);
    place (1, 10, 4);
    // Version 4 is the highest present, so it is the one replaced. With a layout already there the
    // trigger reason reads threshold instead of migration.
    ASSERT_TRUE (GalaxyLayoutStore::storeFullLayout (db, points (1, 12), 5, 12, 9));
    EXPECT_EQ (pointCount (4), 0);
    EXPECT_EQ (pointCount (3), 10) << "older versions are left alone";
    EXPECT_EQ (pointCount (5), 12);
    EXPECT_EQ (metaOf (5), "12|full_umap_v4|0|9|threshold|0");

    // A reserved number a failed run never used does not keep the layout before it alive.
    ASSERT_TRUE (GalaxyLayoutStore::storeFullLayout (db, points (1, 12), 7, 12, 9));
    // Version 6 was never stored, so the layout removed is 5, the latest one present, and not
    // simply 7 - 1.
    EXPECT_EQ (pointCount (5), 0);
    EXPECT_EQ (pointCount (3), 10);
    EXPECT_EQ (GalaxyRows::getGalaxyLayoutVersion (db), 7);
}

TEST_F (GalaxyLayoutStoreTest, InterpolationJoinsTheCurrentVersionAndKeepsTheGridSize)
{
    place (1, 8, 5);
    storeMeta (5, "full_umap_v4", 8);
    ASSERT_TRUE (db.execute ("UPDATE galaxy_layout_meta SET earth_grid_size = 31"));

    ASSERT_TRUE (GalaxyLayoutStore::storeInterpolatedPoints (db, points (9, 20), 5, 14, 3));
    // Eight placed points plus ids 9 to 20 make twenty.
    EXPECT_EQ (pointCount (5), 20);
    EXPECT_EQ (metaOf (5), "12|knn_interpolation_v4|14|3|threshold|31");
}

TEST_F (GalaxyLayoutStoreTest, FailedMetaWriteTakesTheNewVersionBackOut)
{
    place (1, 10, 2);
    storeMeta (2, "full_umap_v4", 10);
    refuse ("INSERT", "galaxy_layout_meta");

    ScopedLogCapture log;
    EXPECT_FALSE (GalaxyLayoutStore::storeFullLayout (db, points (1, 10), 3, 10, 1));
    EXPECT_EQ (pointCount (3), 0);
    EXPECT_EQ (pointCount (2), 10) << "the previous layout stays current";
    EXPECT_EQ (GalaxyRows::getGalaxyLayoutVersion (db), 2);
    EXPECT_EQ (log.countStartingWith ("DB galaxy layout meta store failed: "), 1);

    // An interpolation's meta row does not decide its outcome.
    EXPECT_TRUE (GalaxyLayoutStore::storeInterpolatedPoints (db, points (11, 12), 2, 2, 1));
    // Ten placed points plus two, although the trigger still refuses the meta row.
    EXPECT_EQ (pointCount (2), 12);
}

TEST_F (GalaxyLayoutStoreTest, RowsOfDeletedFilesAreSkipped)
{
    ScopedLogCapture log;
    auto withGone = points (1, 5);
    withGone.push_back ({ 999, 0.5f, 0.5f });
    ASSERT_TRUE (GalaxyLayoutStore::storeFullLayout (db, withGone, 1, 6, 1));
    EXPECT_EQ (pointCount (1), 5);
    EXPECT_EQ (log.countStartingWith ("DB galaxy layout batch store: skipped 1 of 6 rows"), 1);

    // With no row left to store the call fails as a whole, so version 1 is not replaced.
    EXPECT_FALSE (GalaxyLayoutStore::storeFullLayout (db, { { 998, 0.1f, 0.1f }, { 999, 0.2f, 0.2f } }, 2, 2, 1));
    EXPECT_EQ (text ("SELECT COUNT(*) FROM galaxy_layout_meta WHERE layout_version = 2"), "0") << "nothing else is written";
    EXPECT_EQ (pointCount (1), 5);
}
