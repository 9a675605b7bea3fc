/*
 * Checks the text key that stands for a query's result: the epoch and each field that affects
 * which rows match or their order, one name=value line apiece. Two queries with equal keys may
 * share one id list, so a field missing from the key would give wrong rows, and a needless one
 * would cost a rebuild. Lines for search terms, tempo ranges, collections and column filters
 * appear when the query has them; the default query has none.
 */
#include "library/browse/BrowseMatchKey.h"

#include "core/collections/FlexibleCollection.h"
#include "library/records/ColumnFilterState.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using LibraryBrowse::BrowseQuery;

// The fixed epoch leaves the query as the one thing that differs between two keys.
juce::String keyOf (const BrowseQuery& query, std::int64_t epoch = 7)
{
    return browseMatchKey (query, epoch);
}

// Splitting lets the tests look for a whole line, so "tR=90-100" cannot match as a part of
// something longer. No quote characters are given, so the quotes in JSON lines are kept as they
// are.
juce::StringArray linesOf (const juce::String& key)
{
    return juce::StringArray::fromTokens (key, "\n", "");
}

TEST (BrowseMatchKeyTest, DefaultQueryGivesTheNineteenLines)
{
    const juce::String expected = "epoch=7\nsort=0\nfwd=1\ntext=\nfileNameText=\ndescText=\nlogic=0\nkey=\nkeyRoot=\n"
                                  "keyRootMode=0\nkeyRootExcludeDrums=0\ngenre=\nfolderIds=\npathPrefixes=\nminR=-1\nmaxR=-1\n"
                                  "recent=0\nminT=0\nmaxT=0";
    EXPECT_EQ (keyOf (BrowseQuery()), expected);
    EXPECT_EQ (linesOf (keyOf (BrowseQuery())).size(), 19);
}

TEST (BrowseMatchKeyTest, RowWindowAndPlannerFieldsDoNotChangeTheKey)
{
    // Limit and offset pick a page out of the same result, so all pages of a query share one key.
    // The other two fields do not change the key either.
    const std::function<void (BrowseQuery&)> changes[] = {
        [] (BrowseQuery& q) { q.limit = 500; },
        [] (BrowseQuery& q) { q.offset = 1000; },
        [] (BrowseQuery& q) { q.collectionRef = 12; },
        [] (BrowseQuery& q) { q.denseHint = true; },
    };
    for (const auto& change : changes)
    {
        BrowseQuery query;
        change (query);
        EXPECT_EQ (keyOf (query), keyOf (BrowseQuery()));
    }
}

TEST (BrowseMatchKeyTest, SelectionFieldsChangeTheKey)
{
    // Each change is applied to a fresh default query. Three of them set "kick" in different text
    // fields, so the key must tell which field holds it; minRating 0 is a real change, as the
    // default is -1.
    const std::function<void (BrowseQuery&)> changes[] = {
        [] (BrowseQuery& q) { q.sortColumn = 2; },
        [] (BrowseQuery& q) { q.sortAscending = false; },
        [] (BrowseQuery& q) { q.text = "kick"; },
        [] (BrowseQuery& q) { q.fileNameText = "kick"; },
        [] (BrowseQuery& q) { q.descText = "kick"; },
        [] (BrowseQuery& q) { q.logic = 1; },
        [] (BrowseQuery& q) { q.searchAlts.push_back ({ 0, "a", false, 0, -1, -1 }); },
        [] (BrowseQuery& q) { q.key = "Am"; },
        [] (BrowseQuery& q) { q.keyRoot = "A"; },
        [] (BrowseQuery& q) { q.keyRootMode = BrowseQuery::minorOnly; },
        [] (BrowseQuery& q) { q.keyRootExcludeDrums = true; },
        [] (BrowseQuery& q) { q.genre = "House"; },
        [] (BrowseQuery& q) { q.folderIds = { 3 }; },
        [] (BrowseQuery& q) { q.pathPrefixes = { "/a" }; },
        [] (BrowseQuery& q) { q.minRating = 0; },
        [] (BrowseQuery& q) { q.maxRating = 5; },
        [] (BrowseQuery& q) { q.recentSinceMs = 1; },
        [] (BrowseQuery& q) { q.minTempo = 90; },
        [] (BrowseQuery& q) { q.maxTempo = 140; },
        [] (BrowseQuery& q) { q.tempoRanges = { { 90, 100 } }; },
    };
    // Starts with the default key and takes in new keys alone, so the 20 changes must end in 21
    // keys. A field that is left out, or two that read the same, makes the count fall short.
    juce::StringArray keys { keyOf (BrowseQuery()) };
    for (const auto& change : changes)
    {
        BrowseQuery query;
        change (query);
        keys.addIfNotAlreadyThere (keyOf (query));
    }
    EXPECT_EQ (keys.size(), (int) std::size (changes) + 1);
    EXPECT_NE (keyOf (BrowseQuery(), 7), keyOf (BrowseQuery(), 8));
}

TEST (BrowseMatchKeyTest, SetsAreSortedAndListsKeepTheirOrder)
{
    BrowseQuery a, b;
    a.folderIds = { 5, 2 };
    b.folderIds = { 2, 5 };
    a.pathPrefixes = { "/b", "/a" };
    b.pathPrefixes = { "/a", "/b" };
    EXPECT_EQ (keyOf (a), keyOf (b));
    EXPECT_TRUE (linesOf (keyOf (a)).contains ("folderIds=2,5"));
    // Each path is preceded by its length, here 2 for "/a", so no character inside a path can be
    // taken for a separator.
    EXPECT_TRUE (linesOf (keyOf (a)).contains ("pathPrefixes=2:/a2:/b"));

    a.searchAlts = { { 0, "x", false, 0, -1, -1 }, { 1, "y", true, 0, -1, -1 } };
    // The same terms in the other order, which has to give another key.
    b.searchAlts = { a.searchAlts[1], a.searchAlts[0] };
    EXPECT_NE (keyOf (a), keyOf (b));

    // Makes the terms equal again, so the tempo ranges alone can tell the keys apart below.
    b.searchAlts = a.searchAlts;
    a.tempoRanges = { { 90, 100 }, { 120, 130 } };
    b.tempoRanges = { { 120, 130 }, { 90, 100 } };
    EXPECT_NE (keyOf (a), keyOf (b));
    // Found as a whole line although there are two ranges, so each range has a line of its own.
    EXPECT_TRUE (linesOf (keyOf (a)).contains ("tR=90-100"));
}

TEST (BrowseMatchKeyTest, TermTextCarriesItsLength)
{
    BrowseQuery query;
    query.searchAlts = { { 3, "a:b", true, 2, 4, -1 } };
    // The first 3 is the term's first field, the second the length of "a:b"; the flag follows as
    // 1, then 2, 4 and -1. The length shows that the colon in the text belongs to it.
    EXPECT_TRUE (linesOf (keyOf (query)).contains ("searchAlt=3:3:a:b:1:2:4:-1"));
}

TEST (BrowseMatchKeyTest, SmartCollectionLines)
{
    FlexibleCollection collection ("bass", "Bass", "icon", { "bass" });
    // Out of order on purpose: the drums line further down expects them sorted.
    collection.drumFolderPaths = { "/z", "/d" };
    BrowseQuery query;
    query.flexibleCollection = &collection;
    const auto plain = keyOf (query);
    EXPECT_TRUE (linesOf (plain).contains ("fcId=bass"));
    EXPECT_TRUE (linesOf (plain).contains ("fc=" + juce::JSON::toString (collection.toVar(), true, 15)));

    // The drum folders count only for a collection that reads them.
    collection.drumFolderPaths = { "/y" };
    EXPECT_EQ (keyOf (query), plain);
    // From here on the drum folders affect the result, so they get a line, sorted and joined with
    // a bar.
    collection.excludeDrums = true;
    const auto excluding = keyOf (query);
    EXPECT_TRUE (linesOf (excluding).contains ("drums=/y"));
    collection.drumFolderPaths = { "/z", "/d" };
    EXPECT_TRUE (linesOf (keyOf (query)).contains ("drums=/d|/z"));

    const std::function<void (FlexibleCollection&)> definitionChanges[] = {
        [] (FlexibleCollection& c) { c.name = "Low"; },
        [] (FlexibleCollection& c) { c.colour = 0xff000000; },
        [] (FlexibleCollection& c) { c.searchTerms.add ("sub"); },
        [] (FlexibleCollection& c) { c.searchTermsUseAnd = true; },
        [] (FlexibleCollection& c) { c.aiClassificationTypes.add ("bass"); },
    };
    // Each change is made to a copy, and the query keeps a pointer to it, so the copy must live
    // until its key has been taken.
    for (const auto& change : definitionChanges)
    {
        auto changed = collection;
        change (changed);
        auto other = query;
        other.flexibleCollection = &changed;
        EXPECT_NE (keyOf (other), keyOf (query));
    }

    FlexibleCollection drums ("drums", "Drums", "icon", { "drum" });
    query.flexibleCollection = &drums;
    // This collection has no excludeDrums set, and its drum folders still enter the key. They are
    // set after the query was pointed at it, since the key reads the collection when it is made.
    drums.drumFolderPaths = { "/k" };
    EXPECT_TRUE (linesOf (keyOf (query)).contains ("drums=/k"));
}

TEST (BrowseMatchKeyTest, CopiesShareTheCollectionUntilRepointed)
{
    FlexibleCollection first ("one", "One", "icon", { "a" });
    FlexibleCollection second ("two", "Two", "icon", { "b" });
    BrowseQuery query;
    query.flexibleCollection = &first;
    auto copy = query;
    // Both queries point to the same object, so the new name reaches both keys at once.
    first.name = "Renamed";
    EXPECT_EQ (keyOf (copy), keyOf (query));
    copy.flexibleCollection = &second;
    EXPECT_NE (keyOf (copy), keyOf (query));
    EXPECT_TRUE (linesOf (keyOf (query)).contains ("fcId=one"));
}

TEST (BrowseMatchKeyTest, ColumnFiltersLine)
{
    ColumnFilterState filters;
    BrowseQuery query;
    query.columnFilters = &filters;
    // A filter state with nothing set still adds its line, while a query without a state has none.
    EXPECT_TRUE (linesOf (keyOf (query)).contains ("cf={}"));
    filters.rating.ratings = { 0, 5 };
    // Filters left at their default are not written out, so the line names the rating alone.
    EXPECT_TRUE (linesOf (keyOf (query)).contains ("cf={\"rating\": [0, 5]}"));
}
} // namespace
