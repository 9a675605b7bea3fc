#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The complete, sorted id lists of recent expensive file-list queries, keyed by their
// match key. Least recently used entries leave first once there are more than 8 entries
// or more than 4,000,000 ids in all (a single entry may hold more). A list never changes
// once built and is shared by reference count, so an evicted list stays valid for
// whoever still holds it. Message thread only; no lock.
class BrowseIdCache
{
public:
    using IdList = std::shared_ptr<const std::vector<std::int64_t>>;

    struct BrowseIdCacheEntry
    {
        juce::String key;
        IdList ids;
        std::uint64_t lastUse = 0;
    };

    static constexpr size_t maxEntries = 8;
    static constexpr size_t maxTotalIds = 4'000'000;

    // The list stored under exactly this key, counted as a use; none on a miss (which
    // changes nothing).
    IdList lookupIds (const juce::String& key);
    // Replaces the list of an equal key (no eviction), or appends and evicts. A list that
    // is none is not stored.
    void storeIds (const juce::String& key, IdList ids);
    void clear();
    // Drops every entry whose key matches.
    void removeWhere (const std::function<bool (const juce::String& key)>& matches);

    const std::vector<BrowseIdCacheEntry>& entries() const noexcept { return idCache; }
    std::uint64_t clock() const noexcept { return idCacheClock; }

private:
    void evict();

    std::vector<BrowseIdCacheEntry> idCache;
    std::uint64_t idCacheClock = 0;
};
