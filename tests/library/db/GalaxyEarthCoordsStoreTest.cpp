// Grid-view positions and their grid size are stored together or not at all.
#include "library/galaxy/GalaxyRows.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/galaxy/GalaxyTestLibrary.h"

#include <gtest/gtest.h>

using quillo::test::ScopedLogCapture;

namespace
{
// Three files with rows in layout version 2 and a meta row for that version, the state each test
// starts from.
struct GalaxyEarthCoordsStore : quillo::test::GalaxyTestLibrary
{
    void SetUp() override
    {
        // The base has to set up first, because fill writes through its db.
        GalaxyTestLibrary::SetUp();
        fill();
    }

    void fill()
    {
        addFiles (3);
        place (1, 3, 2);
        storeMeta (2, "umap");
    }

    // A library of its own for each case of a table.
    void reopenFresh (const juce::String& name)
    {
        db.close();
        ASSERT_TRUE (db.open (quillo::test::freshLibraryFile (name)));
        fill();
    }

    // Counts over all layout versions, so a position written under a wrong version is counted too.
    std::int64_t storedRows() { return scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE earth_x IS NOT NULL"); }
    // A size that is NULL reads as -1, which keeps it apart from a stored 0.
    std::int64_t storedSize() { return scalar ("SELECT COALESCE(earth_grid_size, -1) FROM galaxy_layout_meta WHERE layout_version = 2"); }

    // The values are cell centres of a 2 by 2 grid: 0.5 / 2 = 0.25 and 1.5 / 2 = 0.75. Three of
    // the four cells are taken.
    const std::vector<LibraryBrowse::EarthCoord> coords { { 1, 0.25f, 0.25f }, { 2, 0.75f, 0.25f }, { 3, 0.25f, 0.75f } };
};
} // namespace

TEST_F (GalaxyEarthCoordsStore, WritesEveryRowAndTheGridSizeInOneTransaction)
{
    auto withAbsentId = coords;
    // Id 99 has no layout row, so its update touches nothing and the count below stays at three.
    withAbsentId.push_back ({ 99, 0.75f, 0.75f });
    ASSERT_TRUE (GalaxyRows::storeEarthCoordsBatch (db, 2, withAbsentId, 2)) << "an id outside the layout is no error";
    EXPECT_EQ (storedRows(), 3);
    EXPECT_EQ (text ("SELECT earth_x || ',' || earth_y FROM galaxy_layout WHERE file_id = 2"), "0.75,0.25");
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, 2), 2);
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE earth_x IS NOT NULL AND layout_version = 2"), 3);
    // SQLite refuses BEGIN inside a transaction, so its success shows that the store ended its
    // own. The ROLLBACK then closes this probe.
    EXPECT_TRUE (db.execute ("BEGIN")) << "no transaction left open";
    EXPECT_TRUE (db.execute ("ROLLBACK"));

    // An empty list succeeds without storing its size: the grid size stays 2 and does not become
    // 5.
    EXPECT_TRUE (GalaxyRows::storeEarthCoordsBatch (db, 2, {}, 5)) << "nothing to store";
    EXPECT_EQ (GalaxyRows::getEarthGridSize (db, 2), 2);
    QuilloDatabase closed;
    EXPECT_FALSE (GalaxyRows::storeEarthCoordsBatch (closed, 2, coords, 2));
}

TEST_F (GalaxyEarthCoordsStore, AnyFailingStepRollsEverythingBack)
{
    struct Case
    {
        const char* what;
        const char* setUp;
        const char* logLine;
    };
    // The first case refuses only file 3, so positions of files 1 and 2 may already be written and
    // must be undone. The other three hinder no position and fail at the grid size. The triggers
    // are TEMP, so they belong to the connection and are not stored in the library file.
    const Case cases[] = {
        { "a row update refused part-way",
          "CREATE TEMP TRIGGER refuse_third BEFORE UPDATE ON main.galaxy_layout WHEN NEW.file_id = 3"
          " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END",
          "DB galaxy earth coords store failed: refused by the test" },
        { "the grid size refused",
          "CREATE TEMP TRIGGER refuse_size BEFORE UPDATE ON main.galaxy_layout_meta BEGIN SELECT RAISE(ABORT, 'refused by the test'); END",
          "DB galaxy earth grid size update failed: refused by the test" },
        { "no meta row for the version", "DELETE FROM galaxy_layout_meta",
          "DB galaxy earth grid size update failed: 0 meta rows for layout version 2" },
        { "a schema without the grid size column", "ALTER TABLE galaxy_layout_meta DROP COLUMN earth_grid_size",
          "DB galaxy earth grid size update failed: no such column: earth_grid_size" },
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A deleted meta row or a dropped column would spoil the next case, so each gets a library
        // file of its own.
        reopenFresh ("earth-store-" + juce::String (++index));
        ASSERT_TRUE (db.execute (c.setUp));
        ScopedLogCapture log;
        EXPECT_FALSE (GalaxyRows::storeEarthCoordsBatch (db, 2, coords, 2));
        EXPECT_TRUE (log.contains (c.logLine)) << log.lines().joinIntoString ("\n");
        EXPECT_EQ (storedRows(), 0) << "no position kept without its grid size";
        // Not an exact -1, because two of the cases leave no meta row or no column to read the
        // size from.
        EXPECT_LE (storedSize(), 0);
        EXPECT_TRUE (db.execute ("BEGIN")) << "no transaction left open";
        EXPECT_TRUE (db.execute ("ROLLBACK"));
    }
}
