/*
 * Runs a tab's queries one pass at a time and numbers them by generation, so that late answers can
 * be recognised. A new query replaces the pending one, then is either dispatched as a job or
 * parked until the running pass ends. Jobs come back through deliverResult() or straight through
 * finishPass(), which starts a parked query. Page requests run beside this and reuse the id list
 * kept by deliverResult() as long as it belongs to the current generation.
 */
#include "library/browse/BrowseQueryEngine.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseMatchKey.h"
#include "library/browse/BrowsePageJob.h"
#include "library/browse/BrowseQueryJob.h"
#include "library/browse/BrowseQueryMode.h"
#include "library/browse/BrowseQueryService.h"
#include "library/browse/BrowseQuerySnapshot.h"

#include <juce_events/juce_events.h>

#include <tuple>

// A null closed or importing flag is replaced by a fresh one that is false, so later reads of the
// flags need no null check.
BrowseQueryEngine::BrowseQueryEngine (BrowseQueryService* queryService, BrowseQueryHost queryHost,
                                      std::shared_ptr<const BrowseReader> browseReader, Flag closed, Flag importing)
    : service (queryService),
      host (std::move (queryHost)),
      reader (std::move (browseReader)),
      tabClosed (closed != nullptr ? std::move (closed) : std::make_shared<std::atomic<bool>> (false)),
      importInProgress (importing != nullptr ? std::move (importing) : std::make_shared<std::atomic<bool>> (false))
{
    messageThread.bindToCurrentThread();
}

BrowseQueryEngine::~BrowseQueryEngine()
{
    stopTimer();
    closeTab();
}

void BrowseQueryEngine::timerCallback()
{
    messageThread.assertCurrentThread();
    stopTimer();
    // The generation test silences a timer started for a pass that has been superseded since; the
    // newer query starts its own timer when it is dispatched.
    if (! tabClosed->load() && generation->load() == busyGeneration && running.load() && onBusy)
        onBusy();
}

void BrowseQueryEngine::raise (const Flag& flag)
{
    // The cancel flags are null until the first job or cancellation makes them.
    if (flag != nullptr)
        flag->exchange (true);
}

BrowseEngineLink BrowseQueryEngine::linkFor (int g)
{
    return { this, tabClosed, generation, g };
}

void BrowseQueryEngine::closeTab()
{
    raise (tabClosed);
    raise (queryCancel);
    raise (pageCancel);
}

void BrowseQueryEngine::cancelJobs()
{
    raise (queryCancel);
    raise (pageCancel);
}

void BrowseQueryEngine::cancelForImport()
{
    cancelJobs();
}

BrowseQueryEngine::Flag BrowseQueryEngine::currentPageCancel()
{
    if (pageCancel == nullptr)
        pageCancel = std::make_shared<std::atomic<bool>> (false);
    return pageCancel;
}

void BrowseQueryEngine::cancelInFlight()
{
    // The generation goes up before the flags, so a job that sees its flag raised is already
    // outdated.
    generation->fetch_add (1);
    cancelJobs();
    // A new flag rather than a lowered one: the old page jobs still hold the old flag and must go
    // on seeing it raised. The query flag is renewed in dispatch().
    pageCancel = std::make_shared<std::atomic<bool>> (false);
    rerunPending.store (false);
}

void BrowseQueryEngine::dropResultsForLibraryChange()
{
    cancelInFlight();
    queryCancel = std::make_shared<std::atomic<bool>> (false);
    cachedIds = {};
    // Generations count up from 0, so -1 matches none of them.
    cachedIdsGeneration = -1;
}

void BrowseQueryEngine::startQuery (LibraryBrowse::BrowseQuery query, ColumnFilterState filters, bool filtersActive)
{
    messageThread.assertCurrentThread();
    pending.query = std::move (query);
    pending.filters = std::move (filters);
    pending.filtersActive = filtersActive;
    // The incoming pointers lead to the caller's objects, so both are turned to the engine's own
    // copies, here for the filters and below for the collection.
    pending.query.columnFilters = filtersActive ? &pending.filters : nullptr;
    // The new copy is complete before the assignment releases the old one, so a query taken from
    // getPending() can be started again.
    pending.collection = pending.query.flexibleCollection != nullptr ? std::make_shared<const FlexibleCollection> (*pending.query.flexibleCollection) : nullptr;
    pending.query.flexibleCollection = pending.collection.get();

    // Must come before the parking below, because it clears rerunPending.
    cancelInFlight();
    // If generation 5 is running when 6 and 7 arrive, pending holds only the query of 7, and 6 is
    // never dispatched.
    if (running.load())
        rerunPending.store (true);
    else
        dispatch();
}

void BrowseQueryEngine::dispatch()
{
    messageThread.assertCurrentThread();
    // Returning here keeps the query in pending, so a later dispatch() can still run it.
    if (importInProgress->load() || tabClosed->load() || service == nullptr || reader == nullptr)
        return;

    const int g = generation->load();
    auto job = std::make_shared<BrowseQueryJob>();
    job->link = linkFor (g);
    job->reader = reader;
    job->databaseFile = host.databaseFile();
    job->connections = service->getWorkerConnections();
    job->snapshot = BrowseQuerySnapshot::take (pending.query, pending.filters, pending.filtersActive);
    if (getSelectionIds)
        std::tie (job->revealFileId, job->selectedFileId) = getSelectionIds();

    // The flag of the previous pass may be raised and is not lowered again, so each pass gets its
    // own.
    queryCancel = std::make_shared<std::atomic<bool>> (false);
    job->queryCancel = queryCancel;
    running.exchange (true);
    rerunPending.exchange (false);

    const auto& snapshotQuery = job->snapshot.query;
    if (const auto* collection = snapshotQuery.flexibleCollection; collection != nullptr && host.membershipEligible (*collection))
    {
        job->membershipEligible = true;
        // The token is worked out here because the host may only be asked on the message thread;
        // the job compares it with the stored one.
        job->expectedToken = host.membershipToken (*collection);
    }

    job->idListMode = BrowseQueryMode::usesIdList (snapshotQuery, *reader);
    if (job->idListMode)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        job->key = browseMatchKey (snapshotQuery, (std::int64_t) host.changeCounter());
        // The cache has no lock, so the lookup happens here and the job receives the shared list.
        job->hitIds = service->lookupIds (job->key);
        QuilloLog::write ("file-list query: idcache " + juce::String (job->hitIds != nullptr ? "HIT" : "miss") + " keytime "
                          + juce::String (juce::Time::getMillisecondCounterHiRes() - t0, 2) + "ms");
    }

    if (onQueryStarted)
        onQueryStarted (job->idListMode && job->hitIds == nullptr);

    busyGeneration = g;
    startTimer (busyDelayMs);

    job->scanning = host.scanning();
    // The lambda holds a reference to the job and so keeps it alive until run() has returned.
    service->addQueryJob ([job] { job->run(); });
}

void BrowseQueryEngine::deliverResult (int g, QueryResult result)
{
    messageThread.assertCurrentThread();
    if (generation->load() == g)
    {
        // Answered: a busy signal from here on would show loading over the answer.
        stopTimer();
        if (result.idListMode)
        {
            cachedIds = result.ids;
            cachedIdsGeneration = g;
            // A hit was already stamped by lookupIds(). A fresh list is filed under the key made
            // at dispatch, so a library change during the pass leaves it under the old epoch.
            if (! result.cacheHit && result.ids != nullptr)
                service->storeIds (result.key, result.ids);
        }
        else
        {
            cachedIds = nullptr;
            cachedIdsGeneration = -1;
        }
        if (onQueryResult)
            onQueryResult (g, result.total, result.revealFileId, result.revealRow, result.selectedFileId, result.selectedRow,
                           result.passStart, std::move (result.rows));
    }
    // Sent for an outdated result too; otherwise running would stay set and the parked query would
    // never start.
    linkFor (g).postIfOpen ([] (BrowseQueryEngine& engine) { engine.finishPass(); });
}

void BrowseQueryEngine::finishPass()
{
    messageThread.assertCurrentThread();
    // Cleared before onIdle, so a query started inside that callback is dispatched at once. That
    // start also clears rerunPending, which prevents a second dispatch below.
    running.exchange (false);
    if (onIdle)
        onIdle();
    // Asked after onIdle, which may itself have closed the tab.
    if (tabClosed->load())
        return;
    if (rerunPending.exchange (false))
        dispatch();
}

void BrowseQueryEngine::requestPage (int page)
{
    messageThread.assertCurrentThread();
    if (importInProgress->load() || tabClosed->load() || service == nullptr || reader == nullptr)
        return;

    if (host.setLastUserActivityMs)
        host.setLastUserActivityMs (juce::Time::currentTimeMillis());

    const int g = generation->load();
    auto job = std::make_shared<BrowsePageJob>();
    job->link = linkFor (g);
    job->reader = reader;
    job->service = service;
    job->databaseFile = host.databaseFile();
    job->snapshot = BrowseQuerySnapshot::take (pending.query, pending.filters, pending.filtersActive);
    job->page = page;
    // After a new query the kept list still belongs to the old one until the answer arrives;
    // without a matching list the page is read as a row window.
    if (cachedIdsGeneration == g && cachedIds != nullptr)
        job->ids = cachedIds;
    job->pageCancel = currentPageCancel();

    service->getPagePool().addJob ([job] { job->run(); });
}
