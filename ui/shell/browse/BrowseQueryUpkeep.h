#pragma once

#include <juce_core/juce_core.h>

class BrowseQueryService;

namespace quillo::ui
{
// The browse area's upkeep of its query service's cache and pools.
// Threads: message thread.

// A cached query whose result depends on the Recent list.
bool isRecentDependentQueryKey (const juce::String& key);

// Library swap: the query and page pools drain, the connections close once the pages
// have; true when both drained (and with no service).
bool drainQueriesForSwap (BrowseQueryService* queryService);
} // namespace quillo::ui
