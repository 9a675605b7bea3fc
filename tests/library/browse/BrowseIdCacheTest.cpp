/*
 * Pins down when the id-list cache drops entries: above eight entries or above 4,000,000 ids in
 * total, the least recently used goes first, and the list just stored stays even if it is too big
 * alone. Use is measured by a clock that stores and hits advance and misses leave alone. Lists are
 * shared pointers, so dropping an entry does not end a list someone holds.
 */
#include "library/browse/BrowseIdCache.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
BrowseIdCache::IdList listOf (size_t size)
{
    return std::make_shared<const std::vector<std::int64_t>> (size, 1);
}

// Entries come in the order they were first stored, not in order of use, so the expected lists
// below can be written out in full.
juce::StringArray keysOf (const BrowseIdCache& cache)
{
    juce::StringArray keys;
    for (const auto& entry : cache.entries())
        keys.add (entry.key);
    return keys;
}

TEST (BrowseIdCacheTest, NinthEntryEvictsTheLeastRecentlyUsed)
{
    BrowseIdCache cache;
    for (int i = 0; i < 8; ++i)
        cache.storeIds ("k" + juce::String (i), listOf (10));
    // k0 is the oldest insert, but a hit makes k1 the least recently used.
    ASSERT_NE (cache.lookupIds ("k0"), nullptr);
    cache.storeIds ("k8", listOf (10));
    EXPECT_EQ (keysOf (cache), juce::StringArray ({ "k0", "k2", "k3", "k4", "k5", "k6", "k7", "k8" }));
}

TEST (BrowseIdCacheTest, TotalIdLimit)
{
    struct Case
    {
        std::vector<size_t> sizes;
        juce::StringArray survivors;
    };
    // Three lists of 1,500,000 make 4,500,000, so k0 goes and 3,000,000 remain. Two of 2,000,000
    // meet the limit exactly and both stay; one id more drops k0.
    const Case cases[] = {
        { { 1'500'000, 1'500'000, 1'500'000 }, { "k1", "k2" } },
        { { 5'000'000 }, { "k0" } },
        { { 5'000'000, 10 }, { "k1" } },
        { { 2'000'000, 2'000'000 }, { "k0", "k1" } },
        { { 2'000'000, 2'000'001 }, { "k1" } },
    };
    for (const auto& c : cases)
    {
        BrowseIdCache cache;
        for (size_t i = 0; i < c.sizes.size(); ++i)
            cache.storeIds ("k" + juce::String ((int) i), listOf (c.sizes[i]));
        EXPECT_EQ (keysOf (cache), c.survivors);
    }
}

TEST (BrowseIdCacheTest, RestoringAKeyReplacesWithoutEviction)
{
    BrowseIdCache cache;
    cache.storeIds ("a", listOf (3'000'000));
    cache.storeIds ("b", listOf (10));
    const auto clockBefore = cache.clock();
    const auto bigger = listOf (3'500'000);
    // Now 6,500,000 ids in all, over the limit, and "a" still stays: replacing a key evicts
    // nothing.
    cache.storeIds ("b", bigger);
    EXPECT_EQ (keysOf (cache), juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (cache.entries()[1].ids, bigger);
    EXPECT_EQ (cache.entries()[1].lastUse, clockBefore + 1);
}

TEST (BrowseIdCacheTest, MissChangesNothingAndNoneIsNotStored)
{
    BrowseIdCache cache;
    cache.storeIds ("a", listOf (1));
    cache.storeIds ("b", nullptr);
    const auto clockBefore = cache.clock();
    EXPECT_EQ (cache.lookupIds ("A"), nullptr);
    EXPECT_EQ (cache.lookupIds ("b"), nullptr);
    EXPECT_EQ (cache.clock(), clockBefore);
    EXPECT_EQ (cache.entries().size(), 1u);

    const auto hit = cache.lookupIds ("a");
    ASSERT_NE (hit, nullptr);
    EXPECT_EQ (cache.clock(), clockBefore + 1);
    EXPECT_EQ (cache.entries()[0].lastUse, clockBefore + 1);
}

TEST (BrowseIdCacheTest, EvictedListStaysValidForItsHolder)
{
    BrowseIdCache cache;
    cache.storeIds ("a", std::make_shared<const std::vector<std::int64_t>> (std::vector<std::int64_t> { 4, 5 }));
    const auto held = cache.lookupIds ("a");
    // With the two ids of "a" this makes 4,000,002, just enough to push "a" out.
    cache.storeIds ("b", listOf (4'000'000));
    ASSERT_EQ (keysOf (cache), juce::StringArray ({ "b" }));
    EXPECT_EQ (*held, (std::vector<std::int64_t> { 4, 5 }));
}
} // namespace
