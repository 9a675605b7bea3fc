#include "library/search/RankedMatchCache.h"

#include <gtest/gtest.h>

namespace
{
RankedMatchCache::Ids listOf (std::vector<std::int64_t> ids)
{
    return std::make_shared<const std::vector<std::int64_t>> (std::move (ids));
}

// The sign of the index's records as they stood after that many writes of the index and
// of the connection's own.
RankingSign at (std::int64_t version, std::int64_t changes = 0)
{
    return { std::to_string (version) + "/" + std::to_string (changes) };
}
} // namespace

TEST (RankedMatchCache, AListAnswersOnlyAtTheSignItWasReadAt)
{
    RankedMatchCache cache;
    const auto kick = listOf ({ 3, 1, 2 });
    cache.store ("\"kick\"*", at (5), kick);
    EXPECT_EQ (cache.find ("\"kick\"*", at (5)), kick);
    EXPECT_EQ (cache.find ("\"kick\"", at (5)), nullptr);
    EXPECT_EQ (cache.find ("\"kick\"*", at (6)), nullptr);    // another connection changed the index
    EXPECT_EQ (cache.find ("\"kick\"*", at (5, 1)), nullptr); // this connection changed it
    EXPECT_EQ (cache.find ("\"kick\"*", {}), nullptr);        // the records could not be read

    // Nothing is kept at an unknown sign; a list read later drops the ones read before.
    cache.store ("\"bass\"*", {}, listOf ({ 7 }));
    EXPECT_EQ (cache.find ("\"bass\"*", {}), nullptr);
    const auto bass = listOf ({ 7 });
    cache.store ("\"bass\"*", at (6), bass);
    EXPECT_EQ (cache.find ("\"bass\"*", at (6)), bass);
    EXPECT_EQ (cache.find ("\"kick\"*", at (5)), nullptr);
}

TEST (RankedMatchCache, TheLeastRecentlyUsedListLeavesFirst)
{
    RankedMatchCache cache;
    for (int i = 0; i < (int) RankedMatchCache::maxEntries; ++i)
        cache.store (juce::String (i), at (1), listOf ({ i }));
    ASSERT_NE (cache.find ("0", at (1)), nullptr); // 1 is now the least recently used
    cache.store ("new", at (1), listOf ({ 9 }));
    EXPECT_EQ (cache.find ("1", at (1)), nullptr);
    for (const auto* kept : { "0", "2", "3", "new" })
        EXPECT_NE (cache.find (kept, at (1)), nullptr) << kept;
    // Storing a match again replaces its list.
    const auto replaced = listOf ({ 4, 5 });
    cache.store ("0", at (1), replaced);
    EXPECT_EQ (cache.find ("0", at (1)), replaced);
}

// What a ranking read of the whole library is kept by part: a store that lacks a part (a
// read stopped before it) leaves the one kept at its sign, and a new sign drops both.
TEST (RankedMatchCache, WholeLibraryReadsKeepThePartsAStoreLacks)
{
    RankedMatchCache cache;
    FullTextRank::LibraryReads counted, named;
    counted.tokenCounts = std::make_shared<const FullTextRank::TokenCountParts> (
        FullTextRank::TokenCountParts { { { 1, { 3, 4 }, 2 } } });
    named.nameOrder = std::make_shared<const IdPositions> (std::vector<std::int64_t> { 2, 1 });

    cache.storeLibraryReads (at (1), counted);
    cache.storeLibraryReads (at (1), named);
    auto kept = cache.findLibraryReads (at (1));
    EXPECT_EQ (kept.tokenCounts, counted.tokenCounts);
    EXPECT_EQ (kept.nameOrder, named.nameOrder);

    cache.storeLibraryReads (at (2), named);
    kept = cache.findLibraryReads (at (2));
    EXPECT_EQ (kept.tokenCounts, nullptr);
    EXPECT_EQ (kept.nameOrder, named.nameOrder);
    EXPECT_EQ (cache.findLibraryReads (at (1)).nameOrder, nullptr);
}
