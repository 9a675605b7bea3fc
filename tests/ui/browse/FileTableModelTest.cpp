/*
 * Checks how FileTableModel loads rows by page, keeps a limited number of them and reports
 * selections, tooltips and column widths. The tests stand in for the loader: the model asks for
 * pages through onPageRequest, and the test answers with insertPage, or holds the answer back to
 * leave a page pending. Asking for a row's page also protects that page and its neighbours from
 * eviction, while reading a row with rowAt makes its page the most recently used. The last test
 * adds a FileTableBox, to check that its selection follows a list that became shorter.
 */
#include "ui/browse/FileTableModel.h"

#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>

using quillo::ui::FileTableModel;
using quillo::ui::FileTableRows;

namespace
{
// A model with its requests and pending-row reports recorded in call order. The hooks hold this
// object's address, so it must not be copied or moved.
struct PagedModel
{
    FileTableModel model;
    std::vector<int> requested;
    std::vector<int> pendingRowReports;

    explicit PagedModel (std::int64_t total)
    {
        model.rows().setTotal (total, false);
        model.tableHooks().onPageRequest = [this] (int page) { requested.push_back (page); };
        model.tableHooks().onPendingSelectionRow = [this] (int row) { pendingRowReports.push_back (row); };
    }

    // Ids tell page and row apart: row 200 of page 1 gets 1 * 1000 + 200 + 1 = 1201. They start at
    // 1, and full pages of 500 never share an id.
    static std::vector<FileTableModel::BrowseRow> page (int index, int count = FileTableRows::kFileTablePageSize)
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
    // The window is the row's page and one page on either side, cut to the pages that exist. Of
    // 1200 rows the last is 1199 on page 2, so it asks for 1 and 2, while rows 1200 and -1 ask for
    // nothing. Every case gets a new model, as pages still pending from an earlier case would not
    // be requested again.
    for (const auto& c : { Case { 0, { 0, 1 } }, Case { 700, { 0, 1, 2 } }, Case { 1199, { 1, 2 } }, Case { 1200, {} }, Case { -1, {} } })
    {
        PagedModel m (1200);
        m.model.requestPageForRow (c.row);
        EXPECT_EQ (m.requested, c.expected) << "row " << c.row;
    }

    PagedModel m (1200);
    m.model.requestPageForRow (0);
    m.model.rows().insertPage (0, PagedModel::page (0));
    m.requested.clear();
    m.model.requestPageForRow (700); // 0 cached, 1 pending: only 2
    EXPECT_EQ (m.requested, std::vector<int> ({ 2 }));
    // The window of row 700 protects pages 0 to 2, including page 0, which was already cached and
    // so was not requested again.
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ (m.model.rows().isPageProtected (page), page <= 2) << page;
    EXPECT_EQ (m.model.rows().rowAt (600), nullptr); // pending page
    ASSERT_NE (m.model.rows().rowAt (499), nullptr);
    EXPECT_EQ (m.model.rows().rowAt (499)->id, 500);
}

TEST (FileTableModel, NothingIsRequestedForAnEmptyResultOrALocalList)
{
    PagedModel empty (0);
    empty.model.requestPageForRow (0);
    EXPECT_TRUE (empty.requested.empty());

    // A local list is handed over whole instead of page by page. Reading it by index asks for
    // nothing, and an index below zero gives null.
    PagedModel local (0);
    local.model.rows().setLocalRows (PagedModel::page (0, 199));
    local.model.rows().setTotal (199, false);
    ASSERT_NE (local.model.rows().rowAt (198), nullptr);
    EXPECT_EQ (local.model.rows().rowAt (198)->id, 199);
    EXPECT_EQ (local.model.rows().rowAt (-1), nullptr);
    EXPECT_TRUE (local.requested.empty());
}

TEST (FileTableModel, TheFortyFirstPageEvictsTheLeastRecentlyReadUnprotectedPage)
{
    PagedModel m (500LL * 60);
    for (int p = 0; p < 40; ++p)
        m.model.rows().insertPage (p, PagedModel::page (p));
    // Page 0 is read again, so page 1 is now the oldest; 39 .. 41 are protected.
    ASSERT_NE (m.model.rows().rowAt (10), nullptr);
    // Row 20000 is on page 40, so 39 to 41 become protected. Page 39 is cached, 40 and 41 become
    // pending, and the insert below settles 40. That leaves 41 as the only pending page.
    m.model.requestPageForRow (40 * 500);
    m.model.rows().insertPage (40, PagedModel::page (40));

    EXPECT_EQ (m.model.rows().cachedPageCount(), 40);
    EXPECT_FALSE (m.model.rows().hasPage (1));
    EXPECT_TRUE (m.model.rows().hasPage (0));
    for (int page = 38; page <= 42; ++page)
        EXPECT_EQ (m.model.rows().isPagePending (page), page == 41) << page;

    // Protected pages are never evicted, even when they are the oldest; an evicted page
    // comes back as the newest.
    PagedModel held (500LL * 60);
    for (int p = 0; p < 40; ++p)
        held.model.rows().insertPage (p, PagedModel::page (p));
    held.model.requestPageForRow (0); // protects 0 and 1, the oldest two
    held.model.rows().insertPage (40, PagedModel::page (40));
    EXPECT_TRUE (held.model.rows().hasPage (0));
    EXPECT_TRUE (held.model.rows().hasPage (1));
    EXPECT_FALSE (held.model.rows().hasPage (2));
    // Moving the window to 19 to 21 releases pages 0 and 1. Protecting a page does not count as
    // reading it: if it did, the next insert would evict page 3 instead of page 0.
    held.model.requestPageForRow (20 * 500);
    held.model.rows().insertPage (2, PagedModel::page (2));
    EXPECT_FALSE (held.model.rows().hasPage (0)) << "0 is the oldest once unprotected";
    // The window moves again so that page 2 is not protected. It survives the next insert only
    // because coming back made it recent, and page 1 goes instead.
    held.model.requestPageForRow (30 * 500);
    held.model.rows().insertPage (0, PagedModel::page (0));
    EXPECT_FALSE (held.model.rows().hasPage (1));
    EXPECT_TRUE (held.model.rows().hasPage (2)) << "the page that came back is not the oldest";
}

TEST (FileTableModel, ResetForgetsEverythingAndReportsNoPendingRow)
{
    PagedModel m (1200);
    // The -1 is reported even though no row was waiting, so a listener can rely on hearing about
    // every reset.
    m.model.clearVirtualRows();
    EXPECT_EQ (m.pendingRowReports, std::vector<int> ({ -1 }));

    // Sets up all that a reset has to undo: a total marked as a lower bound, page 0 cached, page 1
    // still pending, and both pages protected.
    m.model.rows().setTotal (1200, true);
    m.model.requestPageForRow (0);
    m.model.rows().insertPage (0, PagedModel::page (0));
    m.model.clearVirtualRows();
    EXPECT_EQ (m.model.getNumRows(), 0);
    EXPECT_FALSE (m.model.rows().isTotalLowerBound());
    EXPECT_EQ (m.model.rows().cachedPageCount(), 0);
    EXPECT_TRUE (m.model.rows().nothingPendingOrProtected());
}

TEST (FileTableModel, RowsOfAFileAcrossPagesAndHugeTotals)
{
    PagedModel m (4000);
    auto first = PagedModel::page (0);
    auto fourth = PagedModel::page (3);
    // No generated id reaches 100000, so only these two rows can match. Page 3 is inserted first,
    // yet the rows come back in ascending order: 7, then 3 * 500 + 9 = 1509.
    first[7].id = 100000;
    fourth[9].id = 100000;
    m.model.rows().insertPage (3, std::move (fourth));
    m.model.rows().insertPage (0, std::move (first));
    EXPECT_EQ (m.model.rows().viewportRowsForFileId (100000), std::vector<int> ({ 7, 3 * 500 + 9 }));

    // Row counts are int in the table, so a larger total is capped at the highest int instead of
    // wrapping, and a negative total counts as empty.
    m.model.rows().setTotal (5000000000LL, false);
    EXPECT_EQ (m.model.getNumRows(), 2147483647);
    m.model.rows().setTotal (-3, false);
    EXPECT_EQ (m.model.getNumRows(), 0);
}

TEST (FileTableModel, SelectingARowThatIsNotLoadedAsksForItsPage)
{
    PagedModel m (1200);
    std::vector<std::int64_t> selected;
    m.model.tableHooks().onFileSelected = [&] (std::int64_t id) { selected.push_back (id); };

    // The row has no file id yet, so it is reported as pending and its pages are requested, but no
    // file is announced.
    m.model.selectedRowsChanged (700);
    EXPECT_EQ (m.pendingRowReports, std::vector<int> ({ 700 }));
    EXPECT_EQ (m.requested, std::vector<int> ({ 0, 1, 2 }));
    EXPECT_TRUE (selected.empty());

    // The page's arrival does not announce the file by itself; the selection has to be passed in
    // again. Row 700 is then row 200 of page 1 with id 1201, and -1 takes back the pending row.
    // Selecting -1 reports -1 once more and names no file.
    m.model.rows().insertPage (1, PagedModel::page (1));
    m.model.selectedRowsChanged (700);
    m.model.selectedRowsChanged (-1);
    EXPECT_EQ (m.pendingRowReports, std::vector<int> ({ 700, -1, -1 }));
    EXPECT_EQ (selected, std::vector<std::int64_t> ({ 1000 + 200 + 1 }));
}

TEST (FileTableModel, ThePatternTooltipNamesAnActiveTransform)
{
    namespace Cells = quillo::ui::FileTableCells;
    FileTableModel model;
    EXPECT_EQ (model.getCellTooltip (0, Cells::pattern), "");
    bool transformOn = true;
    // The hook is asked at each tooltip, so flipping transformOn takes effect at once. Without a
    // hook the tooltip is empty. The model has no rows here, so the text depends on the column and
    // the hook alone.
    model.playbackHooks().hasActiveTransform = [&] { return transformOn; };
    EXPECT_EQ (model.getCellTooltip (0, Cells::pattern),
               "Original pattern - Transpose is not applied here. See the Inspector for the transposed preview.");
    EXPECT_EQ (model.getCellTooltip (0, Cells::name), "");
    transformOn = false;
    EXPECT_EQ (model.getCellTooltip (0, Cells::pattern), "");
}

TEST (FileTableModel, AutoSizeWidthsAreFixedOrTheWidestLoadedText)
{
    namespace Cells = quillo::ui::FileTableCells;
    FileTableModel model;
    std::vector<FileTableModel::BrowseRow> rows (2);
    rows[0].id = 1;
    rows[0].fileName = "short.mid";
    rows[1].id = 2;
    rows[1].fileName = "a much longer name.mid";
    model.rows().setLocalRows (std::move (rows));

    struct Case { int column, width; };
    // These columns hold controls or pictures rather than measured text, so their widths are the
    // same whatever rows are loaded.
    for (const auto c : { Case { Cells::play, 30 }, Case { Cells::pattern, 126 }, Case { Cells::rating, 48 }, Case { Cells::dragHandle, 40 },
                          Case { Cells::octave, 80 }, Case { Cells::semitone, 80 } })
        EXPECT_EQ (model.getColumnAutoSizeWidth (c.column), c.width) << c.column;

    // The name is measured as it is painted, without ".mid", then rounded up and given 18 px of
    // padding.
    const auto widest = quillo::ui::uiFont (13.0f).getStringWidthFloat ("a much longer name");
    EXPECT_EQ (model.getColumnAutoSizeWidth (Cells::name), (int) std::ceil (widest) + 18);
    // Only placeholders: the width stays as it is.
    EXPECT_EQ (model.getColumnAutoSizeWidth (Cells::key), 0);
    // The result 0 tells the caller to leave the width alone; it is not a width to apply.
    EXPECT_EQ (model.getColumnAutoSizeWidth (Cells::similarity), 0);
    // The Type cell's "-" is its text.
    EXPECT_EQ (model.getColumnAutoSizeWidth (Cells::type), (int) std::ceil (quillo::ui::uiFont (11.0f).getStringWidthFloat ("-")) + 18);
}

TEST (FileTableModel, ASelectionPastAShorterListIsTrimmedWithoutTellingTheModel)
{
    FileTableModel model;
    model.rows().setLocalRows (std::vector<FileTableModel::BrowseRow> (6));
    int told = 0;
    model.tableHooks().onFileSelected = [&] (std::int64_t) { ++told; };
    model.tableHooks().onSelectionChanged = [&] { ++told; };
    quillo::ui::FileTableBox table;
    table.setModel (&model);
    table.updateContent();
    table.selectRangeOfRows (1, 5);
    // Selecting the rows may already have called the hooks, so the count starts again here.
    told = 0;

    model.rows().setLocalRows (std::vector<FileTableModel::BrowseRow> (3));
    // Called before any updateContent, which would cut the selection itself and report the change
    // to the model. Three rows leave indices 0 to 2, so the selection 1 to 5 shrinks to 1 and 2.
    table.dropSelectionPast (model.getNumRows());
    EXPECT_EQ (table.selectedRowsAscending(), std::vector<int> ({ 1, 2 }));
    EXPECT_EQ (told, 0);
    // A selection inside the list stays as it is.
    table.dropSelectionPast (3);
    EXPECT_EQ (table.selectedRowsAscending(), std::vector<int> ({ 1, 2 }));
    // The box keeps only a plain pointer to the model, so it is detached while the model still
    // exists.
    table.setModel (nullptr);
}
