/*
 * Covers three pieces of logic around the search field: the history of recent terms, the geometry
 * of the icons inside the field, and the rule and layout for the offer shown when a search finds
 * nothing. Each piece is called as a plain function on settings, a rectangle or an input struct,
 * so no component is created.
 */
#include "ui/browse/SearchRow.h"

#include <gtest/gtest.h>

using namespace quillo::ui;

TEST (SearchRow, HistoryIsTrimmedDedupedNewestFirstAndCapped)
{
    QuilloSettings settings;
    settings.writeObject (juce::var (new juce::DynamicObject()));
    // A stored value of the wrong type must count as an empty history and not spoil the first add.
    settings.setValue ("recentSearchTerms", "not an array");

    SearchHistory::add (settings, "  kick ");
    SearchHistory::add (settings, "Kick");
    SearchHistory::add (settings, "snare");
    SearchHistory::add (settings, "kick");
    for (const auto* ignored : { "", "   ", "Similar to: Groove", "Random Set by: Bass" })
        SearchHistory::add (settings, ignored);
    // "Kick" and "kick" are different terms. The second "kick" equals the trimmed first one, so it
    // moves to the front without a duplicate.
    EXPECT_EQ (settings.getRecentSearchTerms(), juce::StringArray ({ "kick", "snare", "Kick" }));

    for (int i = 0; i < 25; ++i)
        SearchHistory::add (settings, "term" + juce::String (i));
    const auto terms = settings.getRecentSearchTerms();
    ASSERT_EQ (terms.size(), 20);
    EXPECT_EQ (terms[0], "term24");
    EXPECT_EQ (terms[19], "term5");
    // The stored array is capped as well, not just the list read from it.
    EXPECT_EQ (settings.getValue ("recentSearchTerms", {}).size(), 20);
}

TEST (SearchRow, IconsAndTextBorder)
{
    struct Case { int width; bool text; bool history; int border; };
    // Showing the clear icon costs 18 px: the border grows from 23 to 41, or from 8 to 26, and the
    // width at which history appears rises from 116 to 134.
    for (const auto c : { Case { 116, false, true, 23 }, Case { 115, false, false, 8 }, Case { 134, true, true, 41 }, Case { 133, true, false, 26 } })
    {
        const auto l = layoutSearchRowIcons ({ 10, 4, c.width, 26 }, c.text);
        EXPECT_EQ (l.historyShown, c.history) << c.width;
        EXPECT_EQ (l.rightBorder, c.border) << c.width;
        if (c.text)
            EXPECT_EQ (l.clear, juce::Rectangle<int> (10 + c.width - 23, 9, 15, 15));
        else
            EXPECT_TRUE (l.clear.isEmpty());
    }
    // Clear starts at 177, so history, ending at 174, keeps 3 px away from it.
    EXPECT_EQ (layoutSearchRowIcons ({ 0, 0, 200, 26 }, true).history, juce::Rectangle<int> (200 - 26 - 15, 5, 15, 15));
}

TEST (SearchRow, NoHitsOfferOnlyForALimitedScope)
{
    NoHitsInputs in;
    in.hasModel = true;
    in.search = "kick";
    in.scopeLimited = true;
    EXPECT_TRUE (noHitsOfferVisible (in));

    // Changes one condition on a copy of the visible case, so a false result can be put down to
    // that condition.
    auto off = [&] (auto change)
    {
        auto copy = in;
        change (copy);
        return noHitsOfferVisible (copy);
    };
    EXPECT_FALSE (off ([] (NoHitsInputs& i) { i.scanning = true; }));
    EXPECT_FALSE (off ([] (NoHitsInputs& i) { i.listView = false; }));
    EXPECT_FALSE (off ([] (NoHitsInputs& i) { i.similarityOrRandomSet = true; }));
    EXPECT_FALSE (off ([] (NoHitsInputs& i) { i.scopeLimited = false; }));
    EXPECT_FALSE (off ([] (NoHitsInputs& i) { i.search = {}; }));
    EXPECT_FALSE (off ([] (NoHitsInputs& i) { i.rows = 3; }));
    EXPECT_FALSE (off ([] (NoHitsInputs& i) { i.loadingVisible = true; }));

    const auto place = layoutNoHitsOffer ({ 0, 100, 400, 300 }, "Search all files");
    // Label 48, gap 12 and button 34 make 94 px; centred in 300 that leaves 103 above.
    EXPECT_EQ (place.label, juce::Rectangle<int> (8, 100 + 103, 384, 48));
    EXPECT_EQ (place.button.getY(), place.label.getY() + 60);
    EXPECT_EQ (place.button.getHeight(), 34);
    EXPECT_EQ (place.button.getCentreX(), 200);
}
