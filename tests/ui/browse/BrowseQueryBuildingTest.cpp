/*
 * Checks how the collections, search text, sort column and folders of a browse list merge into one
 * query, reading only the query's fields and never running it. Most tests go through one small
 * helper that fills the inputs; those that need key switches, smart collections or folders fill
 * the inputs themselves. In the results -1 stands for an unset rating bound and 0 for an unset
 * tempo bound.
 */
#include "ui/browse/BrowseQueryBuilding.h"

#include "core/collections/FlexibleCollectionManager.h"

#include <gtest/gtest.h>

using namespace quillo::ui;
using Q = LibraryBrowse::BrowseQuery;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
// The clock is pinned so that a time limit can be compared exactly, and every other input keeps
// its default.
Q build (std::vector<ActiveCollection> collections, const juce::String& search, int sortColumn = 2)
{
    BrowseQueryInputs in;
    in.collections = std::move (collections);
    in.search = search;
    in.sortColumnId = sortColumn;
    in.nowMs = 10'000'000'000LL;
    return buildListSortedQuery (in);
}
} // namespace

TEST (BrowseQueryBuilding, DefaultQuerySortsByName)
{
    const auto q = build ({}, "");
    EXPECT_EQ (q.sortColumn, 0);
    EXPECT_TRUE (q.sortAscending);
    EXPECT_EQ (q.minRating, -1);
    EXPECT_EQ (q.maxRating, -1);
    EXPECT_EQ (q.text, "");
    EXPECT_EQ (q.flexibleCollection, nullptr);

    // Header column ids are not the query's sort codes: 4 becomes 1 and 8 becomes 4. Columns 10
    // and 13 fall back to 0, the code for Name.
    struct SortCase { int column, sort; };
    for (const auto c : { SortCase { 4, 1 }, SortCase { 5, 2 }, SortCase { 6, 3 }, SortCase { 8, 4 }, SortCase { 10, 0 }, SortCase { 13, 0 } })
        EXPECT_EQ (build ({}, "", c.column).sortColumn, c.sort) << c.column;
}

TEST (BrowseQueryBuilding, CollectionsAndSearchBoundsCombine)
{
    struct Case
    {
        std::vector<ActiveCollection> collections;
        const char* search;
        int minT, maxT, minR, maxR;
        size_t ranges;
    };
    const ActiveCollection medium { Kind::Tempo, {}, 1 }, favorites { Kind::Favorites, {}, 0 }, unrated { Kind::Unrated, {}, 0 };
    // Search bounds narrow the collection's own. The medium tempo spans 100 to 140, so "bpm:>=120"
    // gives 120 to 140. Two alternatives leave 100 to 140 in place and add two ranges beside it.
    // Unrated with "rating:>=2" keeps both demands, minimum 2 and maximum 0, a range no rating
    // falls in. Tempo index 7 names no step and sets no bound.
    const Case cases[] = {
        { { medium }, "bpm:120", 120, 120, -1, -1, 0 },
        { { medium }, "bpm:>=120", 120, 140, -1, -1, 0 },
        { { medium }, "bpm:<=120", 100, 120, -1, -1, 0 },
        { { medium }, "bpm:90 OR bpm:150", 100, 140, -1, -1, 2 },
        { { favorites }, "rating:<=3", 0, 0, 1, 3, 0 },
        { { unrated }, "rating:>=2", 0, 0, 2, 0, 0 },
        { { ActiveCollection { Kind::Tempo, {}, 7 } }, "", 0, 0, -1, -1, 0 },
    };
    for (const auto& c : cases)
    {
        const auto q = build (c.collections, c.search);
        EXPECT_EQ (q.minTempo, c.minT) << c.search;
        EXPECT_EQ (q.maxTempo, c.maxT) << c.search;
        EXPECT_EQ (q.minRating, c.minR) << c.search;
        EXPECT_EQ (q.maxRating, c.maxR) << c.search;
        EXPECT_EQ (q.tempoRanges.size(), c.ranges) << c.search;
        // Even "bpm:90 OR bpm:150" leaves the text logic at 0, because tempoRanges carries that
        // OR.
        EXPECT_EQ (q.logic, 0) << c.search;
        EXPECT_TRUE (q.searchAlts.empty()) << c.search;
    }
}

TEST (BrowseQueryBuilding, OrBetweenWordsOrStructuredTerms)
{
    const auto words = build ({}, "kick OR snare");
    EXPECT_EQ (words.logic, 1);
    EXPECT_EQ (words.text, "kick snare");
    EXPECT_TRUE (words.searchAlts.empty());

    // One structured side is enough to move both sides into searchAlts, leaving the main text
    // empty. Only an OR between plain words uses logic 1.
    for (const auto* text : { "kick OR rating:4", "kick OR key:Am" })
    {
        const auto q = build ({}, text);
        EXPECT_EQ (q.logic, 0) << text;
        EXPECT_EQ (q.text, "") << text;
        EXPECT_EQ (q.searchAlts.size(), 2u) << text;
    }

    // The quotes stay in the text, which keeps the phrase together, while the name: term goes to a
    // field of its own.
    const auto quoted = build ({}, "\"deep house\" name:loop");
    EXPECT_EQ (quoted.text, "\"deep house\"");
    EXPECT_EQ (quoted.fileNameText, "loop");
    EXPECT_EQ (quoted.logic, 0);
}

TEST (BrowseQueryBuilding, KeyGenreRecentAndSmartCollections)
{
    struct KeyCase { bool major, minor; Q::KeyRootMode mode; };
    // Equal switches mean no restriction: both off gives the same mode as both on, not an empty
    // list.
    for (const auto c : { KeyCase { true, true, Q::eitherMode }, KeyCase { false, false, Q::eitherMode },
                          KeyCase { true, false, Q::majorOnly }, KeyCase { false, true, Q::minorOnly } })
    {
        BrowseQueryInputs in;
        in.collections = { ActiveCollection { Kind::Key, "A" } };
        in.keyShowMajor = c.major;
        in.keyShowMinor = c.minor;
        const auto q = buildListSortedQuery (in);
        EXPECT_EQ (q.keyRoot, "A");
        EXPECT_EQ (q.keyRootMode, c.mode);
        EXPECT_TRUE (q.keyRootExcludeDrums);
    }

    // A key typed in the search replaces the collection's key: A gives way to C, and the "m"
    // selects minor only.
    const auto searchKey = build ({ ActiveCollection { Kind::Key, "A" } }, "key:Cm");
    EXPECT_EQ (searchKey.keyRoot, "C");
    EXPECT_EQ (searchKey.keyRootMode, Q::minorOnly);

    const auto q = build ({ ActiveCollection { Kind::Recent, {}, 0 }, ActiveCollection { Kind::Genre, "House", 0 } }, "");
    // The limit is the pinned clock less 30 days in milliseconds, here 7,408,000,000.
    EXPECT_EQ (q.recentSinceMs, 10'000'000'000LL - 2'592'000'000LL);
    EXPECT_EQ (q.genre, "House");

    FlexibleCollectionManager smart;
    BrowseQueryInputs in;
    in.smartCollections = &smart;
    in.collections = { ActiveCollection { Kind::Flexible, "no-such-id" } };
    EXPECT_EQ (buildListSortedQuery (in).flexibleCollection, nullptr);

    // The unknown smart collection is still among the inputs, so this also shows that it does not
    // stop the folders from passing through.
    in.folders.folderIds = { 4, 9 };
    in.folders.folderPathPrefixes = { "/music/a" };
    const auto folders = buildListSortedQuery (in);
    EXPECT_EQ (folders.folderIds, (std::vector<std::int64_t> { 4, 9 }));
    EXPECT_EQ (folders.pathPrefixes, (std::vector<juce::String> { "/music/a" }));
}
