/*
 * Turns saved tabs into live ones and back without any window, and reorders a tab list. restore()
 * takes the saved tabs, the wanted active index and a collection manager that may be null; it
 * repairs what it cannot use, so the result has at least one tab in these cases and an index that
 * points at one. toPersisted() goes the other way, and reorder() changes the list and the active
 * index together or leaves both alone.
 */
#include "ui/shell/browse/BrowseTabs.h"

#include "core/collections/FlexibleCollectionManager.h"

#include <gtest/gtest.h>

namespace BrowseTabs = quillo::ui::BrowseTabs;
using Saved = QuilloSettings::BrowseTabPersisted;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
// The search and sort values differ from the defaults, which are column 2 and forwards, so a field
// lost in restoring shows up.
Saved savedTab (const char* kind, const char* param = "", int tempoIdx = 0)
{
    Saved s;
    s.kind = kind;
    s.param = param;
    s.tempoIdx = tempoIdx;
    s.search = "kick";
    s.sortColumnId = 5;
    s.sortForwards = false;
    return s;
}
} // namespace

TEST (BrowseTabs, NoSavedTabGivesOneDefaultTab)
{
    // With nothing saved, the wanted index 3 has no tab to point at and becomes 0.
    const auto restored = BrowseTabs::restore ({}, 3, nullptr);
    ASSERT_EQ (restored.tabs.size(), 1u);
    EXPECT_FALSE (restored.fromSaved);
    EXPECT_EQ (restored.activeIndex, 0);
    const auto& tab = *restored.tabs[0];
    EXPECT_EQ (tab.sortColumnId, 2);
    EXPECT_TRUE (tab.sortForwards);
    EXPECT_EQ (tab.randomSetReferenceId, 0);
    EXPECT_EQ (tab.title, "All Files");
}

TEST (BrowseTabs, UnusableCollectionsKeepTheRestOfTheTab)
{
    // Left empty, so the id "deleted-id" below cannot be found in it.
    FlexibleCollectionManager smart;
    // One unusable collection of each sort: a tempo index out of range, a genre and a key without
    // a name, an unknown id and an unknown kind.
    for (const auto& saved : { savedTab ("tempoBucket", "", 3), savedTab ("genre"), savedTab ("flexible", "deleted-id"),
                               savedTab ("keyRoot"), savedTab ("nonsense", "x") })
    {
        const auto restored = BrowseTabs::restore ({ saved }, 0, &smart);
        ASSERT_EQ (restored.tabs.size(), 1u);
        const auto& tab = *restored.tabs[0];
        EXPECT_TRUE (tab.activeCollections.empty()) << saved.kind;
        EXPECT_EQ (tab.search, "kick");
        EXPECT_EQ (tab.sortColumnId, 5);
        EXPECT_FALSE (tab.sortForwards);
        EXPECT_EQ (tab.title, "All Files");
    }

    // Tempo index 2 is accepted where 3 was refused above.
    const auto kept = BrowseTabs::restore ({ savedTab ("tempoBucket", "", 2), savedTab ("genre", "House") }, 0, &smart);
    EXPECT_EQ (kept.tabs[0]->activeCollections.at (0), (quillo::ui::ActiveCollection { Kind::Tempo, "", 2 }));
    EXPECT_EQ (kept.tabs[1]->activeCollections.at (0), (quillo::ui::ActiveCollection { Kind::Genre, "House", 0 }));
    EXPECT_EQ (kept.tabs[1]->title, "House");
}

TEST (BrowseTabs, SimilarityTitlesAndActiveIndex)
{
    auto sim = savedTab ("all");
    sim.similarityActive = true;
    sim.similaritySourceName = "Kick 01";
    auto rnd = sim;
    rnd.similarityIsRandomSet = true;

    // Index 7 is beyond the two tabs and becomes the last one, 1; a negative index becomes 0.
    auto restored = BrowseTabs::restore ({ sim, rnd }, 7, nullptr);
    EXPECT_EQ (restored.tabs[0]->title, "Sim:Kick 01");
    EXPECT_EQ (restored.tabs[1]->title, "Rnd:Kick 01");
    EXPECT_EQ (restored.activeIndex, 1);
    EXPECT_EQ (BrowseTabs::restore ({ sim, rnd }, -4, nullptr).activeIndex, 0);
}

TEST (BrowseTabs, SavedFormRoundTrips)
{
    auto saved = savedTab ("keyRoot", "A minor");
    // The scores and result ids are given separately and on purpose do not match: 9 has no score
    // and must still come back.
    saved.similarityScores = { { 4, 0.5f } };
    saved.similarityResultIds = { 4, 9 };
    const auto restored = BrowseTabs::restore ({ saved }, 0, nullptr);
    const auto again = BrowseTabs::toPersisted (*restored.tabs[0]);
    EXPECT_EQ (again.kind, "keyRoot");
    EXPECT_EQ (again.param, "A minor");
    EXPECT_EQ (again.search, "kick");
    EXPECT_EQ (again.similarityResultIds, saved.similarityResultIds);
    EXPECT_EQ (again.similarityScores, saved.similarityScores);
    // A tab without a collection is saved as "all".
    EXPECT_EQ (BrowseTabs::toPersisted (quillo::ui::TabState()).kind, "all");
}

TEST (BrowseTabs, ReorderMovesTheTabToTheDropGapAndTheActiveIndexFollows)
{
    struct Case
    {
        // "to" is a gap counted before the tab is taken out, so three tabs have gaps 0 to 3.
        // Moving A from 0 to gap 2 takes it out, which shifts the gap to index 1, and gives BAC.
        int from, to, active;
        bool moved;
        const char* order; // the tabs' titles after the move
        int activeAfter;
    };
    const Case cases[] = {
        { 0, 2, 0, true, "BAC", 1 },  // forwards: the gap before index 2
        { 0, 3, 1, true, "BCA", 0 },  // to the end; the active tab shifts left
        { 2, 0, 2, true, "CAB", 0 },  // backwards, the active tab itself
        { 2, 1, 0, true, "ACB", 0 },  // a tab before the active one stays put
        { 1, 1, 1, false, "ABC", 1 }, // dropped where it is
        { 1, 2, 1, false, "ABC", 1 }, // the gap right after it is the same place
        { 3, 0, 0, false, "ABC", 0 }, // from out of range
        { 0, 4, 0, false, "ABC", 0 }, // to past the end
        { 0, -1, 0, false, "ABC", 0 },
        { 0, 2, 3, false, "ABC", 3 }, // no active tab
    };
    // Each case starts from a new ABC list. A refused move must leave the order and the active
    // index as they were, even an index of 3 that points at no tab.
    for (const auto& c : cases)
    {
        quillo::ui::TabList tabs;
        for (const char* title : { "A", "B", "C" })
        {
            tabs.push_back (std::make_shared<quillo::ui::TabState>());
            tabs.back()->title = title;
        }
        int active = c.active;
        const bool moved = BrowseTabs::reorder (tabs, active, c.from, c.to);
        juce::String order;
        for (const auto& tab : tabs)
            order << tab->title;
        const auto label = juce::String (c.from) + " -> " + juce::String (c.to) + ", active " + juce::String (c.active);
        EXPECT_EQ (moved, c.moved) << label;
        EXPECT_EQ (order, c.order) << label;
        EXPECT_EQ (active, c.activeAfter) << label;
    }
}
