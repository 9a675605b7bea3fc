#pragma once

#include "library/records/BrowseQuery.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

class LibraryConnection;

namespace quillo::mcp
{
// {"total_matches": n, "files": page} for one page of the query; the total comes from the
// page itself when it is the last one, else from a count query, and is left out when the
// count fails or disagrees with the page. Request thread.
juce::var withTotalMatches (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, const juce::Array<juce::var>& files);
} // namespace quillo::mcp
