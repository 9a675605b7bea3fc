/*
 * Recognises cached queries tied to the Recent list, and empties the query service's pools before
 * a library swap.
 */
#include "ui/shell/browse/BrowseQueryUpkeep.h"

#include "library/browse/BrowseQueryService.h"

namespace quillo::ui
{
bool isRecentDependentQueryKey (const juce::String& key)
{
    return key.contains ("\nrecent=") && ! key.contains ("\nrecent=0\n");
}

bool drainQueriesForSwap (BrowseQueryService* queryService)
{
    if (queryService == nullptr)
        return true;
    // Running jobs are told to stop and get up to 2000 ms per pool, so the call can block.
    const bool queriesDrained = queryService->getQueryPool().removeAllJobs (true, 2000);
    const bool pagesDrained = queryService->getPagePool().removeAllJobs (true, 2000);
    if (pagesDrained)
        queryService->closeConnections();
    return queriesDrained && pagesDrained;
}
} // namespace quillo::ui
