#include "ui/browse/FileTableModel.h"

#include <gtest/gtest.h>

using quillo::ui::FileTableModel;

namespace
{
struct PagedModel
{
    FileTableModel model;
    std::vector<int> requested;
    std::vector<int> pendingRowReports;

    explicit PagedModel (std::int64_t total)
    {
        model.totalRows = total;
        model.tableHooks().onPageRequest = [this] (int page) { requested.push_back (page); };
        model.tableHooks().onPendingSelectionRow = [this] (int row) { pendingRowReports.push_back (row); };
    }

    static std::vector<FileTableModel::BrowseRow> page (int index, int count = FileTableModel::kFileTablePageSize)
    {
        std::vector<FileTableModel::BrowseRow> rows ((size_t) count);
        for (int i = 0; i < count; ++i)
            rows[(size_t) i].id = index * 1000 + i + 1;
        return rows;
    }
};
} // namespace

TEST (FileTableModel, RowRequestsFetchThePageWindowOnce)
{
    struct Case
    {
        int row;
        std::vector<int> expected;
    };
    for (const auto& c : { Case { 0, { 0, 1 } }, Case { 700, { 0, 1, 2 } }, Case { 1199, { 1, 2 } }, Case { 1200, {} }, Case { -1, {} } })
    {
        PagedModel m (1200);
        m.model.requestPageForRow (c.row);
        EXPECT_EQ (m.requested, c.expected) << "row " << c.row;
    }

    PagedModel m (1200);
    m.model.requestPageForRow (0);
    m.model.insertPage (0, PagedModel::page (0));
    m.requested.clear();
    m.model.requestPageForRow (700); // 0 cached, 1 pending: only 2
    EXPECT_EQ (m.requested, std::vector<int> ({ 2 }));
    EXPECT_EQ (m.model.protectedPages, std::set<int> ({ 0, 1, 2 }));
    EXPECT_EQ (m.model.rowAt (600), nullptr); // pending page
    ASSERT_NE (m.model.rowAt (499), nullptr);
    EXPECT_EQ (m.model.rowAt (499)->id, 500);
}

TEST (FileTableModel, NothingIsRequestedForAnEmptyResultOrALocalList)
{
    PagedModel empty (0);
    empty.model.requestPageForRow (0);
    EXPECT_TRUE (empty.requested.empty());

    PagedModel local (0);
    local.model.virtualRows = PagedModel::page (0, 199);
    local.model.totalRows = 199;
    ASSERT_NE (local.model.rowAt (198), nullptr);
    EXPECT_EQ (local.model.rowAt (198)->id, 199);
    EXPECT_EQ (local.model.rowAt (-1), nullptr);
    EXPECT_TRUE (local.requested.empty());
}

TEST (FileTableModel, TheFortyFirstPageEvictsTheLeastRecentlyReadUnprotectedPage)
{
    PagedModel m (500LL * 60);
    for (int p = 0; p < 40; ++p)
        m.model.insertPage (p, PagedModel::page (p));
    // Page 0 is read again, so page 1 is now the oldest; 39 .. 41 are protected.
    ASSERT_NE (m.model.rowAt (10), nullptr);
    m.model.requestPageForRow (40 * 500);
    m.model.insertPage (40, PagedModel::page (40));

    EXPECT_EQ (m.model.pages.size(), 40u);
    EXPECT_EQ (m.model.pages.count (1), 0u);
    EXPECT_EQ (m.model.pageLastUse.count (1), 0u);
    EXPECT_EQ (m.model.pages.count (0), 1u);
    EXPECT_EQ (m.model.pendingPages, std::set<int> ({ 41 }));

    // Pending and protected pages are never evicted, even when they are the oldest.
    PagedModel all (500LL * 60);
    for (int p = 0; p < 41; ++p)
        all.model.protectedPages.insert (p);
    for (int p = 0; p < 41; ++p)
        all.model.insertPage (p, PagedModel::page (p));
    EXPECT_EQ (all.model.pages.size(), 41u);
}

TEST (FileTableModel, ResetForgetsEverythingAndReportsNoPendingRow)
{
    PagedModel m (1200);
    m.model.clearVirtualRows();
    EXPECT_EQ (m.pendingRowReports, std::vector<int> ({ -1 }));

    m.model.totalRows = 1200;
    m.model.totalIsLowerBound = true;
    m.model.requestPageForRow (0);
    m.model.insertPage (0, PagedModel::page (0));
    m.model.clearVirtualRows();
    EXPECT_EQ (m.model.getNumRows(), 0);
    EXPECT_FALSE (m.model.totalIsLowerBound);
    EXPECT_TRUE (m.model.pages.empty());
    EXPECT_TRUE (m.model.pendingPages.empty());
    EXPECT_TRUE (m.model.protectedPages.empty());
    EXPECT_EQ (m.model.pageUseClock, 0u);
}

TEST (FileTableModel, RowsOfAFileAcrossPagesAndHugeTotals)
{
    PagedModel m (4000);
    auto first = PagedModel::page (0);
    auto fourth = PagedModel::page (3);
    first[7].id = 100000;
    fourth[9].id = 100000;
    m.model.insertPage (3, std::move (fourth));
    m.model.insertPage (0, std::move (first));
    EXPECT_EQ (m.model.viewportRowsForFileId (100000), std::vector<int> ({ 7, 3 * 500 + 9 }));

    m.model.totalRows = 5000000000LL;
    EXPECT_EQ (m.model.getNumRows(), 2147483647);
    m.model.totalRows = -3;
    EXPECT_EQ (m.model.getNumRows(), 0);
}

TEST (FileTableModel, SelectingARowThatIsNotLoadedAsksForItsPage)
{
    PagedModel m (1200);
    std::vector<std::int64_t> selected;
    m.model.tableHooks().onFileSelected = [&] (std::int64_t id) { selected.push_back (id); };

    m.model.selectedRowsChanged (700);
    EXPECT_EQ (m.pendingRowReports, std::vector<int> ({ 700 }));
    EXPECT_EQ (m.requested, std::vector<int> ({ 0, 1, 2 }));
    EXPECT_TRUE (selected.empty());

    m.model.insertPage (1, PagedModel::page (1));
    m.model.selectedRowsChanged (700);
    m.model.selectedRowsChanged (-1);
    EXPECT_EQ (m.pendingRowReports, std::vector<int> ({ 700, -1, -1 }));
    EXPECT_EQ (selected, std::vector<std::int64_t> ({ 1000 + 200 + 1 }));
}
