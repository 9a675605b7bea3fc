#pragma once

#include "app/threads/ThreadRole.h"
#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseEngineLink.h"
#include "library/browse/BrowseIdCache.h"
#include "library/records/BrowseQuery.h"
#include "library/browse/BrowseQueryHost.h"
#include "library/browse/BrowseReader.h"
#include "library/records/BrowseRow.h"
#include "library/records/ColumnFilterState.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class BrowseQueryService;
struct BrowseQueryJob;
struct BrowsePageJob;

// One browse tab's file-list queries: each query runs as one job on the service's query
// pool with its own connection, is interrupted inside SQLite when superseded, and hands
// its results to the message thread, where results of older generations are dropped.
// At most one job per tab at a time; a query arriving meanwhile is parked and only the
// newest parked one runs. Pages of 500 rows are read on the page pool.
// Threads: every member function and callback on the message thread only. Jobs share
// only the flags, the generation counter and id lists, never the engine itself.
class BrowseQueryEngine : private juce::Timer
{
public:
    using Rows = std::vector<LibraryBrowse::BrowseRow>;
    using Flag = std::shared_ptr<std::atomic<bool>>;
    using IdList = BrowseIdCache::IdList;

    static constexpr int pageSize = 500;
    static constexpr int busyDelayMs = 120;

    struct PendingFileQuery
    {
        // columnFilters points at filters when filtersActive, else none; flexibleCollection at collection.
        LibraryBrowse::BrowseQuery query;
        ColumnFilterState filters;
        bool filtersActive = false;
        std::shared_ptr<const FlexibleCollection> collection;
    };

    // Unset callbacks are skipped.
    std::function<void (int generation, std::int64_t total, std::int64_t revealFileId, std::int64_t revealRow,
                        std::int64_t selectedFileId, std::int64_t selectedRow, double passStartMs, Rows rows)>
        onQueryResult;
    std::function<void (int generation, std::int64_t totalAtLeast, Rows rows)> onFirstPage;
    std::function<void (int page, Rows rows)> onPageLoaded;
    std::function<void (int page)> onPageFailed;
    std::function<void (bool expectSlowScan)> onQueryStarted;
    std::function<void()> onBusy;
    std::function<void()> onIdle;
    // (file id to reveal, selected file id); 0 means none.
    std::function<std::pair<std::int64_t, std::int64_t>()> getSelectionIds;
    std::function<void (std::int64_t collectionRef, FlexibleCollection collection, juce::String expectedToken)>
        onMembershipBuildNeeded;

    // service: not owned, outlives the engine. tabClosed and importInProgress are shared
    // with the tab and the window.
    BrowseQueryEngine (BrowseQueryService* service, BrowseQueryHost host, std::shared_ptr<const BrowseReader> reader,
                       Flag tabClosed, Flag importInProgress);
    // Closes the tab, so that no message reaches the destroyed engine.
    ~BrowseQueryEngine() override;

    BrowseQueryEngine (const BrowseQueryEngine&) = delete;
    BrowseQueryEngine& operator= (const BrowseQueryEngine&) = delete;

    // A new query of the tab: becomes pending, raises the generation, cancels the running
    // query and the pages of the old result, then dispatches or parks. The query's
    // smart collection must stay alive until this returns: the engine keeps its own copy
    // for the parked pass and the later pages.
    void startQuery (LibraryBrowse::BrowseQuery query, ColumnFilterState filters, bool filtersActive);
    // Starts one pass of the pending query; nothing while an import runs.
    void dispatch();
    // Page k covers rows 500 k to 500 k + 499; the outcome arrives through exactly one of
    // onPageLoaded and onPageFailed, unless superseded or the tab closed.
    void requestPage (int page);
    // Raises tabClosed and both cancel flags; no callback is called afterwards.
    void closeTab();
    // Raises the cancel flags of the running list job and of the page jobs.
    void cancelJobs();
    // Drops the work in flight: a new generation, the jobs cancelled, page jobs on a fresh
    // flag and no rerun, so nothing of the old result arrives.
    void cancelInFlight();
    // The library changed while the tab is hidden: the work in flight and the kept id
    // list are dropped, so nothing of the old result is reused when it is shown again.
    void dropResultsForLibraryChange();
    // What an import that replaces the database file does to every tab when it starts.
    void cancelForImport();

    const PendingFileQuery& getPending() const noexcept { return pending; }
    int getGeneration() const noexcept { return generation->load(); }
    bool isRunning() const noexcept { return running.load(); }
    // A newer query waits for the running pass to end (asked during onIdle, before it starts).
    bool hasRerunPending() const noexcept { return rerunPending.load(); }
    const IdList& getCachedIds() const noexcept { return cachedIds; }
    int getCachedIdsGeneration() const noexcept { return cachedIdsGeneration; }

private:
    friend struct BrowseQueryJob;
    friend struct BrowsePageJob;

    // The page jobs' cancel flag of the current generation, made on first use.
    Flag currentPageCancel();

    struct QueryResult
    {
        double passStart = 0.0;
        std::int64_t total = 0;
        std::int64_t revealFileId = 0;
        std::int64_t revealRow = -1;
        std::int64_t selectedFileId = 0;
        std::int64_t selectedRow = -1;
        bool idListMode = false;
        bool cacheHit = false;
        juce::String key;
        IdList ids;
        Rows rows;
    };

    BrowseEngineLink linkFor (int g);
    // The busy indicator, once per pass still running after the delay. An owned timer
    // rather than a detached one, so nothing is left pending when the engine goes.
    void timerCallback() override;
    static void raise (const Flag& flag);

    // Messages from the jobs, on the message thread.
    void deliverResult (int g, QueryResult result);
    void finishPass();

    BrowseQueryService* service;
    BrowseQueryHost host;
    std::shared_ptr<const BrowseReader> reader;
    Flag tabClosed;
    Flag importInProgress;
    std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>> (0);
    Flag queryCancel;
    Flag pageCancel;
    IdList cachedIds;
    int cachedIdsGeneration = -1;
    std::atomic<bool> running { false };
    std::atomic<bool> rerunPending { false };
    PendingFileQuery pending;
    int busyGeneration = -1;
    quillo::ThreadRole messageThread { "the browse query engine (message thread)" }; // bound by the constructor
};
