// The browse list over the 100,000-file library: from starting a query to the first
// painted page (cold and with the id list cached), one paint of 30 visible rows (goal:
// under 2 ms) and the memory a tab's model holds with its 40 cached pages.
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "library/browse/BrowseReads.h"
#include "library/browse/QuilloDatabaseBrowseReader.h"
#include "library/db/QuilloDatabase.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
using quillo::bench::percentile99;
using quillo::bench::SyntheticLibrary;
using quillo::ui::FileTableModel;
using quillo::ui::FileTableRows;

// Thirty rows of 26 pixels give the image its height of 780.
constexpr int rowHeight = 26;
constexpr int visibleRows = 30;

// The visible columns of the built-in layout, painted row by row as the table does.
void paintRows (FileTableModel& model, juce::TableHeaderComponent& header, juce::Image& image, int firstRow)
{
    juce::Graphics g (image);
    const int width = image.getWidth();
    for (int i = 0; i < visibleRows; ++i)
    {
        const int row = firstRow + i;
        // Each row's origin and clip are undone before the next. Otherwise the offsets would add
        // up: row 2 would start at 0 + 26 + 52 = 78 instead of 52.
        g.saveState();
        g.setOrigin (0, i * rowHeight);
        g.reduceClipRegion (0, 0, width, rowHeight);
        model.paintRowBackground (g, row, width, rowHeight, false);
        for (int c = 0; c < header.getNumColumns (true); ++c)
        {
            // The index counts visible columns only, here and in the id lookup below, so that
            // position and id belong to the same column.
            const auto bounds = header.getColumnPosition (c);
            g.saveState();
            g.setOrigin (bounds.getX(), 0);
            g.reduceClipRegion (0, 0, bounds.getWidth(), rowHeight);
            model.paintCell (g, row, header.getColumnIdOfIndex (c, true), bounds.getWidth(), rowHeight, false);
            g.restoreState();
        }
        g.restoreState();
    }
}

// The model keeps a pointer to the box's header, so the box is declared first and outlives it, and
// a Table has to stay where it was built.
struct Table
{
    quillo::ui::FileTableBox box;
    FileTableModel model;
    juce::Image image { juce::Image::ARGB, 1400, visibleRows * rowHeight, true };

    Table()
    {
        quillo::ui::FileTableColumns::addColumns (box.getHeader());
        quillo::ui::FileTableColumns::enforceFixedColumns (box.getHeader());
        quillo::ui::FileTableColumns::syncSimilarityColumn (box.getHeader(), false);
        // No window lays the header out, so it gets its size by hand, as wide as the image.
        box.getHeader().setSize (1400, 24);
        model.header = &box.getHeader();
    }
};

// Starts the query; the first page goes into the model and the rows are painted.
bool firstPaintedPage (BrowseQueryService& service, Table& table)
{
    BrowseQueryHost host;
    host.getDatabaseFile = [] { return SyntheticLibrary::get().file; };
    // The engine is new for each call, while the service comes from the caller: a new service
    // makes the run cold, a reused one lets it find the id list cached.
    BrowseQueryEngine engine (&service, host, std::make_shared<QuilloDatabaseBrowseReader>(), nullptr, nullptr);
    bool done = false, failed = false, answered = false;
    table.model.clearVirtualRows();
    // A page the model misses is asked of this call's engine. The hook is set again on every call
    // because the engine lives no longer than the call.
    table.model.tableHooks().onPageRequest = [&] (int page) { engine.requestPage (page); };
    // The rows go into the model before painting, and the wait ends only after the paint, so the
    // measured time includes both.
    auto show = [&] (int page, BrowseQueryEngine::Rows rows)
    {
        table.model.rows().insertPage (page, std::move (rows));
        paintRows (table.model, table.box.getHeader(), table.image, 0);
        done = true;
    };
    engine.onFirstPage = [&] (int, std::int64_t total, BrowseQueryEngine::Rows rows)
    {
        table.model.rows().setTotal (total, false);
        show (0, std::move (rows));
    };
    // The answer may come without rows. The model then requests page 0 through its hook, and the
    // page arrives by onPageLoaded; with rows, they are shown at once.
    engine.onQueryResult = [&] (int, std::int64_t total, std::int64_t, std::int64_t, std::int64_t, std::int64_t, double, BrowseQueryEngine::Rows rows)
    {
        answered = true;
        table.model.rows().setTotal (total, false);
        if (! rows.empty())
            show (0, std::move (rows));
        else
            table.model.requestPageForRow (0);
    };
    engine.onPageLoaded = show;
    // Only the first page matters here; a failure of a later page does not end the wait.
    engine.onPageFailed = [&] (int page) { failed = failed || page == 0; };
    // Going idle counts as failure only if no answer came. After an answer, page 0 may still be on
    // its way.
    engine.onIdle = [&] { failed = failed || ! answered; };
    engine.startQuery ({}, {}, false);
    // The callbacks run while messages are dispatched, so the loop pumps in slices of 1 ms. It has
    // no time limit: every path that ends without a paint must set failed.
    while (! done && ! failed)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return done;
}

void BM_BrowseListFirstPaintedPageCold (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
        return state.SkipWithError ("library not built");
    Table table;
    for (auto _ : state)
    {
        // Built inside the timed loop, so that no run finds an id list kept by an earlier one; its
        // construction and teardown are part of the time.
        BrowseQueryService service;
        if (! firstPaintedPage (service, table))
            return state.SkipWithError ("no first page");
    }
}
// Statistics are computed over repetitions, not iterations, so each repetition makes one cold run
// and gives one sample to the 99th percentile. Real time is used because the wait for the query
// would hardly show in this thread's CPU time.
BENCHMARK (BM_BrowseListFirstPaintedPageCold)
    ->Iterations (1)
    ->Repetitions (quillo::bench::smokeRuns (20))
    ->ReportAggregatesOnly (true)
    ->ComputeStatistics ("p99", percentile99)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();

void BM_BrowseListFirstPaintedPageCached (benchmark::State& state)
{
    if (! SyntheticLibrary::get().ready)
        return state.SkipWithError ("library not built");
    Table table;
    BrowseQueryService service;
    // This untimed run fills the service's cache, so the first timed run is already a cached one.
    if (! firstPaintedPage (service, table))
        return state.SkipWithError ("no first page");
    for (auto _ : state)
        if (! firstPaintedPage (service, table))
            return state.SkipWithError ("no first page");
}
BENCHMARK (BM_BrowseListFirstPaintedPageCached)->Unit (benchmark::kMillisecond)->UseRealTime();

// Pages read straight from the library, as the engine's page jobs read them.
std::vector<LibraryBrowse::BrowseRow> readPage (QuilloDatabase& db, int page)
{
    LibraryBrowse::BrowseQuery query;
    query.limit = FileTableRows::kFileTablePageSize;
    // With 500 rows to a page, page 3 starts at row 1,500.
    query.offset = page * FileTableRows::kFileTablePageSize;
    return BrowseReads::browseMidiFiles (db, query);
}

void BM_FileTablePaint30Rows (benchmark::State& state)
{
    QuilloDatabase db;
    if (! SyntheticLibrary::openConnection (db))
        return state.SkipWithError ("library not built");
    Table table;
    table.model.rows().setTotal (SyntheticLibrary::files, false);
    table.model.rows().insertPage (0, readPage (db, 0));
    // Rows 100 to 129 all lie in page 0, the one page loaded, so real cells are painted and no
    // page is requested.
    for (auto _ : state)
        paintRows (table.model, table.box.getHeader(), table.image, 100);
}
BENCHMARK (BM_FileTablePaint30Rows)->Unit (benchmark::kMicrosecond);

// An empty string owns no block and counts as zero. On a 64-bit build "F min" counts 5 bytes, a
// terminator and 16 bytes of header, 22 in all; the allocator's rounding is left out.
std::size_t textBytes (const juce::String& s)
{
    // The framework's shared text: a header of a count and a size, then the UTF-8 bytes.
    return s.isEmpty() ? 0 : s.getNumBytesAsUTF8() + 1 + 2 * sizeof (size_t);
}

// Estimated bytes of a tab's model with 40 cached pages (20,000 rows).
void BM_FileTableFortyPagesMemory (benchmark::State& state)
{
    QuilloDatabase db;
    if (! SyntheticLibrary::openConnection (db))
        return state.SkipWithError ("library not built");
    FileTableModel model;
    model.rows().setTotal (SyntheticLibrary::files, false);
    for (int p = 0; p < FileTableRows::kFileTableMaxCachedPages; ++p)
        model.rows().insertPage (p, readPage (db, p));
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        // Reset on each pass, so that the counter shows one walk over the rows and not a sum of
        // several.
        bytes = 0;
        model.rows().forEachLoadedRow ([&] (LibraryBrowse::BrowseRow& r)
        {
            // The row's own size already includes its string handles; textBytes adds only the text
            // they point to. A new text field in the row has to be added here to be counted.
            bytes += sizeof (r) + textBytes (r.fileName) + textBytes (r.filePath) + textBytes (r.key) + textBytes (r.description)
                     + textBytes (r.createdAt) + textBytes (r.classification) + textBytes (r.genre) + textBytes (r.timeSignature);
        });
        benchmark::DoNotOptimize (bytes);
    }
    // Taken from the model after loading, so the report shows how many pages the estimate really
    // covers.
    state.counters["pages"] = (double) model.rows().cachedPageCount();
    state.counters["MiB"] = (double) bytes / (1024.0 * 1024.0);
}
// One iteration is enough, since the result is the MiB counter and not the time.
BENCHMARK (BM_FileTableFortyPagesMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
