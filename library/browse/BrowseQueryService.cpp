#include "library/browse/BrowseQueryService.h"

#include "app/text/CaseMapping.h"

BrowseQueryService::BrowseQueryService() = default;

BrowseQueryService::~BrowseQueryService()
{
    queryPool.removeAllJobs (true, 2000);
    // A running page job uses the page connection: wait for it however long it takes.
    pagePool.removeAllJobs (true, -1);
    pageConnection.reset();
    pageConnectionPath.clear();
    idCache.clear();
}

QuilloDatabase* BrowseQueryService::getPageConnection (const juce::File& databaseFile)
{
    pageWorker.assertCurrentThread();
    const auto path = databaseFile.getFullPathName();
    if (pageConnection != nullptr && quillo::text::equalsIgnoringCase (pageConnectionPath, path))
        return pageConnection.get();

    pageConnection.reset();
    pageConnectionPath.clear();

    auto connection = std::make_unique<QuilloDatabase>();
    if (! connection->open (databaseFile))
        return nullptr;

    pageConnection = std::move (connection);
    pageConnectionPath = path;
    return pageConnection.get();
}
