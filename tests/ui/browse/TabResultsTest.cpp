/*
 * Feeds pages and query results into a file table model and checks that arriving pages raise a
 * lower-bound total, an exact count replaces it, and pending edits reach incoming rows.
 */
#include "ui/browse/TabResults.h"

#include <gtest/gtest.h>

using quillo::ui::FileTableModel;
namespace TabResults = quillo::ui::TabResults;

namespace
{
TabResults::Rows rows (int count, std::int64_t firstId = 1)
{
    TabResults::Rows r ((size_t) count);
    for (int i = 0; i < count; ++i)
        r[(size_t) i].id = firstId + i;
    return r;
}
} // namespace

TEST (TabResults, AFullPageGrowsALowerBoundTotal)
{
    FileTableModel model;
    // A full page may have more behind it, so 500 counts as a lower bound.
    TabResults::takeFirstPage (model, 500, rows (500), {});
    EXPECT_TRUE (model.rows().isTotalLowerBound());
    EXPECT_EQ (model.getNumRows(), 500);

    EXPECT_TRUE (TabResults::takePage (model, 1, rows (500, 501), {}));
    EXPECT_EQ (model.rows().getTotal(), 1000);
    EXPECT_TRUE (model.rows().isTotalLowerBound());
    EXPECT_FALSE (TabResults::takePage (model, 2, rows (120, 1001), {})) << "a short page is the end";
    EXPECT_EQ (model.rows().getTotal(), 1000);

    // The exact count is 500 + 500 + 120. The short page returned false but was still cached, so
    // pages 0, 1 and 2 make three below.
    TabResults::takeQueryResult (model, 1120, {}, {});
    EXPECT_FALSE (model.rows().isTotalLowerBound());
    EXPECT_EQ (model.rows().getTotal(), 1120);
    EXPECT_FALSE (TabResults::takePage (model, 1, rows (500, 501), {})) << "an exact total stays";
    EXPECT_EQ (model.rows().cachedPageCount(), 3);

    // A negative count is stored as zero.
    TabResults::takeQueryResult (model, -4, {}, {});
    EXPECT_EQ (model.rows().getTotal(), 0);
}

TEST (TabResults, PendingEditsAreLaidOverArrivingRows)
{
    FileTableModel model;
    const TabResults::RowOverlay overlay = [] (LibraryBrowse::BrowseRow& r)
    {
        if (r.id == 2)
            r.rating = 4;
    };
    TabResults::takeQueryResult (model, 3, rows (3), overlay);
    ASSERT_NE (model.rows().rowAt (1), nullptr);
    EXPECT_EQ (model.rows().rowAt (1)->rating, 4);
    EXPECT_EQ (model.rows().rowAt (0)->rating, 0);
}
