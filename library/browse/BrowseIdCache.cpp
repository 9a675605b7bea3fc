/*
 * Holds the lists in a plain vector that is searched key by key. Lookup hits and stores stamp an
 * entry from a rising counter, and appending ends in an eviction that removes the smallest stamp
 * until both limits hold.
 */
#include "library/browse/BrowseIdCache.h"

#include <algorithm>

BrowseIdCache::IdList BrowseIdCache::lookupIds (const juce::String& key)
{
    for (auto& entry : idCache)
        if (entry.key == key)
        {
            entry.lastUse = ++idCacheClock;
            return entry.ids;
        }
    return {};
}

void BrowseIdCache::storeIds (const juce::String& key, IdList ids)
{
    // Keeps null lists out, because evict() reads the size through the pointer of every entry it
    // counts.
    if (ids == nullptr)
        return;

    for (auto& entry : idCache)
        if (entry.key == key)
        {
            entry.ids = std::move (ids);
            entry.lastUse = ++idCacheClock;
            return;
        }

    idCache.push_back ({ key, std::move (ids), ++idCacheClock });
    evict();
}

void BrowseIdCache::clear()
{
    idCache.clear();
}

void BrowseIdCache::removeWhere (const std::function<bool (const juce::String&)>& matches)
{
    std::erase_if (idCache, [&matches] (const BrowseIdCacheEntry& entry) { return matches (entry.key); });
}

void BrowseIdCache::evict()
{
    for (;;)
    {
        if (idCache.size() <= maxEntries)
        {
            // A lone entry is kept whatever its size. Lists of 3,000,000 and 2,000,000 ids exceed
            // the total, so the older one goes and the other stays.
            if (idCache.size() < 2)
                return;
            size_t total = 0;
            for (const auto& entry : idCache)
                total += entry.ids->size();
            if (total <= maxTotalIds)
                return;
        }

        // min_element keeps the earliest of equal values.
        const auto oldest = std::min_element (idCache.begin(), idCache.end(),
                                              [] (const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        idCache.erase (oldest);
    }
}
