/*
 * Checks when BrowseQueryMode answers a browse query through an id list, and which collections fit
 * its two full-text forms. The first test runs a table of set-ups, each on a fresh BrowseQuery,
 * and the second changes one collection step by step. The reader is only default constructed and
 * no library is opened, so the answers rest on the query and the collection alone.
 */
#include "library/browse/BrowseQueryMode.h"

#include "core/collections/FlexibleCollection.h"
#include "library/records/ColumnFilterState.h"
#include "library/browse/QuilloDatabaseBrowseReader.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using LibraryBrowse::BrowseQuery;

TEST (BrowseQueryModeTest, FirstMatchingRuleDecides)
{
    const QuilloDatabaseBrowseReader reader;
    // The query keeps only the address of a collection or filter, so these objects must outlive
    // the loop that runs the cases.
    FlexibleCollection andTerms ("grooves", "Grooves", "icon", { "groove", "funk" });
    andTerms.searchTermsUseAnd = true;
    const FlexibleCollection plainTerms ("bass", "Bass", "icon", { "bass" });
    FlexibleCollection drums ("drums", "Drums", "icon", { "drum" });
    drums.drumFolderPaths = { "/kits" };
    ColumnFilterState keyFilter, tempoFilter, typeFilter;
    keyFilter.key.roots = { 2 };
    tempoFilter.tempo.min = 100;
    typeFilter.type.types = { "" };

    struct Case
    {
        const char* name;
        std::function<void (BrowseQuery&)> setUp;
        bool idList;
    };
    // Rows that set two fields fix the order of the rules. Genre and AND terms each give true
    // alone, but with collectionRef set as well the row expects false, so membership is asked
    // before them. A key term turns membership into true, so it is asked earlier still.
    const Case cases[] = {
        { "default", [] (BrowseQuery&) {}, false },
        { "key term beats membership", [] (BrowseQuery& q) { q.searchAlts = { { 3, "A", false, 0, -1, -1 } }; q.collectionRef = 3; }, true },
        { "tempo term", [] (BrowseQuery& q) { q.searchAlts = { { 4, "", false, 0, 90, 100 } }; }, false },
        { "membership", [&] (BrowseQuery& q) { q.collectionRef = 0; q.genre = "House"; q.flexibleCollection = &andTerms; }, false },
        { "AND terms", [&] (BrowseQuery& q) { q.flexibleCollection = &andTerms; }, true },
        { "plain terms", [&] (BrowseQuery& q) { q.flexibleCollection = &plainTerms; }, false },
        { "drums with folders", [&] (BrowseQuery& q) { q.flexibleCollection = &drums; }, false },
        { "genre", [] (BrowseQuery& q) { q.genre = "House"; }, true },
        { "key filter", [&] (BrowseQuery& q) { q.columnFilters = &keyFilter; }, true },
        { "type filter", [&] (BrowseQuery& q) { q.columnFilters = &typeFilter; }, true },
        { "tempo filter", [&] (BrowseQuery& q) { q.columnFilters = &tempoFilter; }, false },
    };
    for (const auto& c : cases)
    {
        BrowseQuery query;
        c.setUp (query);
        EXPECT_EQ (BrowseQueryMode::usesIdList (query, reader), c.idList) << c.name;
    }
}

TEST (BrowseQueryModeTest, FullTextForms)
{
    const QuilloDatabaseBrowseReader reader;
    FlexibleCollection drums ("drums", "Drums", "icon", { "drum" });
    EXPECT_TRUE (BrowseQueryMode::isFullTextFormA (drums, reader));
    EXPECT_FALSE (BrowseQueryMode::isFullTextFormB (drums, reader));
    // Adding drum folders is enough to move the same collection from form A to form B.
    drums.drumFolderPaths = { "/kits" };
    EXPECT_FALSE (BrowseQueryMode::isFullTextFormA (drums, reader));
    EXPECT_TRUE (BrowseQueryMode::isFullTextFormB (drums, reader));

    FlexibleCollection punctuated ("odd", "Odd", "icon", { "a-b" });
    EXPECT_FALSE (BrowseQueryMode::isAnswerableThroughFullText (punctuated, reader));
    FlexibleCollection typed ("keys", "Keys", "icon", { "piano" });
    // The plain word alone would qualify; the classification type is what rules form A out.
    typed.aiClassificationTypes.add ("chord");
    EXPECT_FALSE (BrowseQueryMode::isFullTextFormA (typed, reader));
}
} // namespace
