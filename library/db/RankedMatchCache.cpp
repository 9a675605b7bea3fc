/*
 * Keeps ranked id lists and library-wide reads for reuse, each tied to the change stamp it was
 * read at. A lookup with an unknown or different stamp finds nothing, so the caller has to read
 * again and store the result. useClock rises with each hit and each stored list, which gives the
 * order of last use.
 */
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
    // The list unused for longest makes room: with last uses 5, 9, 7 and 8, the entry with 5 goes.
    if (entries.size() >= maxEntries)
        entries.erase (std::min_element (entries.begin(), entries.end(),
                                         [] (const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
    entries.push_back ({ match, stamp, std::move (ids), ++useClock });
}

FullTextRank::LibraryReads RankedMatchCache::findLibraryReads (const LibraryChangeStamp& stamp) const
{
    return stamp.isKnown() && stamp == libraryReadsStamp ? libraryReads : FullTextRank::LibraryReads();
}

void RankedMatchCache::storeLibraryReads (const LibraryChangeStamp& stamp, FullTextRank::LibraryReads reads)
{
    // Unlike store, an unknown stamp here also drops the reads kept before.
    const bool known = stamp.isKnown();
    libraryReadsStamp = known ? stamp : LibraryChangeStamp();
    libraryReads = known ? std::move (reads) : FullTextRank::LibraryReads();
}

void RankedMatchCache::clear() noexcept
{
    entries.clear();
    libraryReadsStamp = {};
    libraryReads = {};
}
