#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/records/BrowseQuery.h"

#include <juce_core/juce_core.h>

namespace quillo::mcp
{
// {"total_matches": n, "files": page} for one page of the query; the total comes from the
// page itself when it is the last one, else from a count query, and is left out when the
// count fails or disagrees with the page. Request thread.
juce::var withTotalMatches (const QuilloDatabase& db, const LibraryBrowse::BrowseQuery& query, const juce::Array<juce::var>& files);
} // namespace quillo::mcp
