#include "library/db/RankedMatchCache.h"

#include <algorithm>

RankedMatchCache::Ids RankedMatchCache::find (const juce::String& match, const LibraryChangeStamp& stamp)
{
    if (! stamp.isKnown())
        return nullptr;
    const auto entry = std::find_if (entries.begin(), entries.end(), [&match] (const Entry& e) { return e.match == match; });
    if (entry == entries.end() || entry->stamp != stamp)
        return nullptr;
    entry->lastUse = ++useClock;
    return entry->ids;
}

void RankedMatchCache::store (const juce::String& match, const LibraryChangeStamp& stamp, Ids ids)
{
    if (! stamp.isKnown() || ids == nullptr)
        return;
    // Lists read before the last change are of no use any more.
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&] (const Entry& e) { return e.match == match || e.stamp != stamp; }),
                   entries.end());
    if (entries.size() >= maxEntries)
        entries.erase (std::min_element (entries.begin(), entries.end(),
                                         [] (const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
    entries.push_back ({ match, stamp, std::move (ids), ++useClock });
}

RankedMatchCache::Ids RankedMatchCache::findNameOrder (const LibraryChangeStamp& stamp) const
{
    return stamp.isKnown() && stamp == nameOrderStamp ? nameOrder : nullptr;
}

void RankedMatchCache::storeNameOrder (const LibraryChangeStamp& stamp, Ids ids)
{
    const bool keep = stamp.isKnown() && ids != nullptr;
    nameOrderStamp = keep ? stamp : LibraryChangeStamp();
    nameOrder = keep ? std::move (ids) : nullptr;
}

void RankedMatchCache::clear() noexcept
{
    entries.clear();
    nameOrderStamp = {};
    nameOrder = nullptr;
}
