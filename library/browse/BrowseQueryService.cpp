#include "library/browse/BrowseQueryService.h"


BrowseQueryService::BrowseQueryService() = default;

BrowseQueryService::~BrowseQueryService()
{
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
