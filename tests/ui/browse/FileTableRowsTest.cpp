/*
 * Checks the row model behind the file table on its own, with no window. A model holds either a
 * complete local list or a total whose pages are asked for through a callback and inserted later.
 * The tests set a total first, then supply rows or request pages, and read the result back through
 * the queries by row, page and file id.
 */
#include "ui/browse/FileTableRows.h"

#include <gtest/gtest.h>

using quillo::ui::FileTableRows;

namespace
{
std::vector<FileTableRows::BrowseRow> rowsWithIds (std::vector<std::int64_t> ids)
{
    std::vector<FileTableRows::BrowseRow> rows (ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        rows[i].id = ids[i];
    return rows;
}
} // namespace

TEST (FileTableRows, ALocalListIsCountedExactly)
{
    FileTableRows rows;
    rows.setTotal (5000, true);
    // Replaces the lower-bound total of 5000: the count becomes 3 and the flag drops.
    rows.setLocalRows (rowsWithIds ({ 4, 9, 4 }));
    EXPECT_EQ (rows.rowCount(), 3);
    EXPECT_FALSE (rows.isTotalLowerBound()) << "a local list is counted exactly";
    EXPECT_EQ (rows.viewportRowsForFileId (4), std::vector<int> ({ 0, 2 }));
    ASSERT_NE (rows.mutableRowAt (1), nullptr);
    // Row 1 holds file id 9, so the lookup by that id must find this row.
    rows.mutableRowAt (1)->octaveOffset = 9;
    EXPECT_EQ (rows.octaveOffsetFor (9), 4) << "clamped to four octaves";
    EXPECT_EQ (rows.rowAt (3), nullptr);
}

TEST (FileTableRows, APageThatWillNotArriveMayBeAskedForAgain)
{
    FileTableRows rows;
    rows.setTotal (600, false);
    std::vector<int> asked;
    const auto ask = [&] (int page) { asked.push_back (page); };
    rows.requestPagesAround (0, ask);
    rows.requestPagesAround (0, ask);
    EXPECT_EQ (asked, std::vector<int> ({ 0, 1 })) << "pending pages are asked for once";
    rows.forgetPendingPage (1);
    EXPECT_FALSE (rows.isPagePending (1));
    EXPECT_TRUE (rows.isPagePending (0));
    // Page 0 is still pending, so page 1 alone is requested again.
    rows.requestPagesAround (0, ask);
    EXPECT_EQ (asked, std::vector<int> ({ 0, 1, 1 }));
}

TEST (FileTableRows, ClearingForgetsTheAnswerAwaitedAndTheCount)
{
    FileTableRows rows;
    rows.setTotal (42, true);
    rows.setAwaitingAnswer (true);
    rows.insertPage (0, rowsWithIds ({ 1 }));
    rows.clear();
    EXPECT_EQ (rows.getTotal(), 0);
    EXPECT_FALSE (rows.isTotalLowerBound());
    EXPECT_FALSE (rows.isAwaitingAnswer());
    EXPECT_FALSE (rows.hasPage (0));
    EXPECT_EQ (rows.firstLoadedRowFor (1), nullptr);
}
