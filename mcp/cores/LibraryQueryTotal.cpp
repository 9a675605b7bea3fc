/*
 * Pairs one page of query results with the total number of matches, taken from the page itself
 * where that settles it and from a database count otherwise.
 */
#include "mcp/cores/LibraryQueryTotal.h"
#include "library/browse/BrowseReads.h"

namespace quillo::mcp
{
juce::var withTotalMatches (const LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, const juce::Array<juce::var>& files)
{
    const auto n = (std::int64_t) files.size();
    const auto offset = (std::int64_t) query.offset;
    std::int64_t total = -1;
    // A short page ends the matches: limit 50, offset 100 and 7 files give 107. An empty page past
    // offset 0 doesn't show where they end, so it needs the count.
    if (n < query.limit && (n > 0 || offset == 0))
    {
        total = offset + n;
    }
    else
    {
        const auto counted = BrowseReads::getBrowseCount (db, query);
        // The library may have changed between the page and the count.
        const bool agrees = counted >= 0 && counted >= offset + n && (n > 0 || counted >= 1);
        if (agrees)
            total = counted;
    }
    auto* object = new juce::DynamicObject();
    if (total >= 0)
        object->setProperty ("total_matches", (juce::int64) total);
    object->setProperty ("files", files);
    return juce::var (object);
}
} // namespace quillo::mcp
