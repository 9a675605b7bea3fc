#include "library/browse/BrowseQueryService.h"

#include "library/browse/BrowseReads.h"
#include "library/db/LibraryConnection.h"


BrowseQueryService::BrowseQueryService() = default;

BrowseQueryService::~BrowseQueryService()
{
    if (warmUpCancel != nullptr)
        warmUpCancel->store (true);
    queryPool.removeAllJobs (true, 2000);
    // A pass that outlasted the wait keeps its own connection until it ends.
    workerConnections->clear();
    // A running page job uses the page connection: wait for it however long it takes.
    pagePool.removeAllJobs (true, -1);
    pageConnection.reset();
    idCache.clear();
}

void BrowseQueryService::closeConnections()
{
    workerConnections->clear();
    pageConnection.reset();
}

LibraryConnectionSlot::Use BrowseQueryService::getPageConnection (const juce::File& databaseFile, const std::atomic<bool>* pageCancel)
{
    pageWorker.assertCurrentThread();
    if (pageConnection == nullptr || ! pageConnection->isOn (databaseFile))
    {
        pageConnection.reset();
        pageConnection = std::make_unique<LibraryConnectionSlot> (databaseFile);
    }
    return LibraryConnectionSlot::Use (*pageConnection, pageCancel);
}

void BrowseQueryService::warmUp (const juce::File& databaseFile, BrowseWarmUpJob::Step step)
{
    if (warmUpCancel != nullptr)
        warmUpCancel->store (true);
    if (! step)
        step = [] (LibraryConnection& db) { return BrowseReads::warmSearchReads (db); };
    warmUpCancel = std::make_shared<std::atomic<bool>> (false);
    // One for each worker: a pass that starts before the warm-up takes one, and the
    // warm-up still has one to warm for the next pass.
    for (int i = 0; i < queryPool.getNumThreads(); ++i)
        workerConnections->openAhead (databaseFile);
    queryPool.addJob (new BrowseWarmUpJob (workerConnections, databaseFile, warmUpCancel, std::move (step)), true);
}

void BrowseQueryService::addQueryJob (std::function<void()> pass)
{
    queryPool.addJob (std::move (pass));
    if (warmUpCancel != nullptr && queryPool.getNumJobs() > queryPool.getNumThreads())
        warmUpCancel->store (true);
}
