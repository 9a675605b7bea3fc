#pragma once

#include "app/threads/ThreadRole.h"
#include "library/browse/BrowseIdCache.h"
#include "library/browse/BrowseWarmUpJob.h"
#include "library/browse/BrowseWorkerConnections.h"
#include "library/db/LibraryConnectionSlot.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// The shared back end of every file-list query of one browse window: a query pool of two
// threads, each with its connections kept open between passes, a page pool of one thread
// with the page connection kept open between pages, and the id-list cache.
// Threads: construct and destroy on the message thread; the id-list cache is message
// thread only; getPageConnection is for page jobs on the page pool only.
class BrowseQueryService
{
public:
    BrowseQueryService();
    // Cancels the warm-up, stops the query pool (2000 ms) and lets go of its connections, then stops the page
    // pool (without limit), then closes the page connection and frees the cache.
    ~BrowseQueryService();

    BrowseQueryService (const BrowseQueryService&) = delete;
    BrowseQueryService& operator= (const BrowseQueryService&) = delete;

    BrowseIdCache::IdList lookupIds (const juce::String& key) { return idCache.lookupIds (key); }
    void storeIds (const juce::String& key, BrowseIdCache::IdList ids) { idCache.storeIds (key, std::move (ids)); }
    const BrowseIdCache& getIdCache() const noexcept { return idCache; }
    void clearIdCache() { idCache.clear(); }
    void dropIdsWhere (const std::function<bool (const juce::String& key)>& matches) { idCache.removeWhere (matches); }

    // The page connection, held for one page: the kept one when it is on this file (path
    // compared without case), otherwise one on the new file. It follows a swapped library
    // file; not open when the file does not open. The page's cancel flag also ends its
    // waits on a busy library.
    LibraryConnectionSlot::Use getPageConnection (const juce::File& databaseFile, const std::atomic<bool>* pageCancel = nullptr);

    // The query workers' kept connections, for the jobs of the query pool to hold.
    std::shared_ptr<BrowseWorkerConnections> getWorkerConnections() const { return workerConnections; }

    // Opens a read-only connection on the library for each query worker and, on a query
    // worker, warms them and every other read-only connection no pass holds with `step`
    // (by default what ranking a search reads). A pass that asks for the connection being
    // warmed, or for a worker while none is free, cancels the warm-up; so does stopping
    // the query pool. Message thread.
    void warmUp (const juce::File& databaseFile, BrowseWarmUpJob::Step step = {});
    // Runs a pass on the query pool, cancelling the warm-up when the pass would wait for
    // its worker.
    void addQueryJob (std::function<void()> pass);

    juce::ThreadPool& getQueryPool() noexcept { return queryPool; }
    // Once both pools are drained: lets go of every kept connection (the file is about
    // to be replaced); the next page or query opens afresh.
    void closeConnections();
    juce::ThreadPool& getPagePool() noexcept { return pagePool; }

private:
    juce::ThreadPool queryPool { 2 };
    juce::ThreadPool pagePool { 1 };
    std::shared_ptr<BrowseWorkerConnections> workerConnections = std::make_shared<BrowseWorkerConnections>();
    BrowseWarmUpJob::Flag warmUpCancel;
    std::unique_ptr<LibraryConnectionSlot> pageConnection;
    BrowseIdCache idCache;
    quillo::ThreadRole pageWorker { "the browse page pool" }; // its one thread takes it on the first page
};
