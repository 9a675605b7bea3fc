/*
 * Exercises GalaxyModel without a window: points are installed, the hit areas that a draw would
 * record are supplied by hand, and clicks, hover positions and clock times are passed in as plain
 * values. Filters, searches and scopes leave the points in the model and mark the excluded ones as
 * dimmed, which is how the tests read what is visible. Legend input is matched against the
 * recorded areas, so these must be in place before a click or hover is applied.
 */
#include "ui/galaxy/GalaxyModel.h"

#include "tests/ui/galaxy/GalaxyTestScene.h"

#include <gtest/gtest.h>

using galaxytest::point;

namespace
{
// Three kinds of file on one line: a kick with no key, a bass and a chord file with keys.
GalaxyModel threeFiles()
{
    GalaxyModel m;
    // The rating, the genre and the drum kind are each set on a single file, so a filter on one of
    // them has one expected survivor. The kick is left without a key to show how the key filter
    // treats such files.
    auto kick = point (1, 0.2f, 0.5f, 0);
    kick.drumKind = 0;
    kick.drumColour = 0xffcc2222;
    auto bass = point (2, 0.5f, 0.5f, 1);
    bass.rating = 5;
    bass.key = "C major";
    auto chords = point (3, 0.8f, 0.5f, 3);
    chords.key = "A minor";
    chords.genre = "House";
    m.installPoints (GalaxyPointSet::of ({ kick, bass, chords }));
    return m;
}

std::vector<juce::int64> visibleIds (const GalaxyModel& m)
{
    // The ids keep the order of the model's points, so the expected lists below follow the order
    // of installation.
    std::vector<juce::int64> ids;
    for (const auto& p : m.points())
        if (! p.dimmed)
            ids.push_back (p.fileId);
    return ids;
}

// Hit areas as a draw would record them, one row per kind of item.
GalaxyLegendHits someHits()
{
    GalaxyLegendHits hits;
    // Row i starts at x = 10 + 40 * i and is 36 wide, leaving a gap of 4. Row 1 thus covers x from
    // 50 to 85, which is where the clicks at x = 52 land.
    for (int i = 0; i < 9; ++i)
        hits.legendRowAreas.push_back ({ 10 + 40 * i, 40, 36, 22 });
    hits.keyboardArea = { 10, 70, 120, 30 };
    // The twelve keys fill the keyboard area exactly. Key 9, the A, covers x from 100 to 109, so
    // the clicks at x = 105 hit it.
    for (int pc = 0; pc < 12; ++pc)
        hits.pianoKeyAreas.push_back ({ 10 + 10 * pc, 70, 10, 30 });
    // The upper area chooses minor and the lower one major, as the clicks at y = 75 and y = 95
    // show.
    hits.keyModeAreas = { { 140, 70, 44, 17 }, { 140, 90, 44, 17 } };
    hits.tempoPresetAreas = { { 200, 70, 40, 24 }, { 250, 70, 40, 24 }, { 300, 70, 40, 24 } };
    hits.favouritesToggleArea = { 350, 70, 40, 24 };
    hits.clearFiltersArea = { 400, 70, 48, 24 };
    hits.genreChipAreas = { { 10, 110, 50, 22 } };
    // Names pair with chip areas by index, so the two lists must stay the same length.
    hits.genreChipNames = { "House" };
    // These are recorded even when drums are not chosen, so that a case below can show the model
    // ignoring them in that state.
    hits.drumKindAreas = { { 10, 140, 60, 20 }, { 10, 160, 60, 20 } };
    return hits;
}
} // namespace

TEST (GalaxyModel, LegendClicksSetTheFiltersAndTheVisiblePoints)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Point<int>> clicks;
        std::vector<juce::int64> visible;
        int activeFilters;
    };
    // Clicks within a case build on each other. Key and mode count as two filters: A followed by
    // major leaves only the kick, which has no key, because the chord file is in A minor. Choosing
    // the key after the mode drops the mode, so the chord file is visible again and the count is
    // 1.
    const Case cases[] = {
        { "a category", { { 50 + 2, 45 } }, { 2 }, 1 },
        { "the same category twice", { { 52, 45 }, { 52, 45 } }, { 1, 2, 3 }, 0 },
        { "drums, then a drum kind", { { 12, 45 }, { 12, 145 } }, { 1 }, 2 },
        { "a drum kind without drums hits nothing", { { 12, 145 } }, { 1, 2, 3 }, 0 },
        { "the key of A passes files with no key", { { 105, 75 } }, { 1, 3 }, 1 },
        { "A, then minor", { { 105, 75 }, { 150, 75 } }, { 1, 3 }, 2 },
        { "A major", { { 105, 75 }, { 150, 95 } }, { 1 }, 2 },
        { "a mode, then a key: the key resets the mode", { { 150, 95 }, { 105, 75 } }, { 1, 3 }, 1 },
        { "a tempo preset", { { 210, 75 } }, {}, 1 },
        { "favourites", { { 360, 75 } }, { 2 }, 1 },
        { "a genre chip", { { 20, 115 } }, { 3 }, 1 },
        { "Clear keeps the category", { { 52, 45 }, { 360, 75 }, { 410, 75 } }, { 2 }, 1 },
    };
    for (const auto& c : cases)
    {
        // A fresh model for each case keeps the filters of one from leaking into the next.
        auto m = threeFiles();
        m.recordLegendHits (someHits());
        for (const auto click : c.clicks)
            m.applyLegendClick (click);
        EXPECT_EQ (visibleIds (m), c.visible) << c.what;
        EXPECT_EQ (m.countActiveFilters(), c.activeFilters) << c.what;
        EXPECT_EQ (m.visiblePointCount(), (int) c.visible.size()) << c.what;
    }
    auto m = threeFiles();
    m.recordLegendHits (someHits());
    EXPECT_FALSE (m.applyLegendClick ({ 600, 300 })) << "no item: the map's click";
}

TEST (GalaxyModel, DrumsRecolourWhileTheirCategoryIsChosen)
{
    auto m = threeFiles();
    m.applyLegendFilter (0);
    EXPECT_EQ (m.points()[0].colour, 0xffcc2222u) << "its drum-kind colour";
    // Applying the same category again switches it off, which brings back the plain category
    // colour.
    m.applyLegendFilter (0);
    EXPECT_EQ (m.points()[0].colour, galaxyDrumsColour);
}

TEST (GalaxyModel, LegendHoverReportsTheItemAndWhetherItMoved)
{
    auto m = threeFiles();
    m.recordLegendHits (someHits());
    bool changed = false;
    // The return value says whether the position is on an item, and the flag says whether that
    // differs from the previous call. Leaving the legend therefore returns false but still sets
    // the flag, so the old highlight can be removed.
    EXPECT_TRUE (m.updateLegendHover ({ 52, 45 }, changed));
    EXPECT_TRUE (changed);
    EXPECT_EQ (m.legendHover().hoveredLegendRow, 1);
    EXPECT_TRUE (m.updateLegendHover ({ 53, 46 }, changed));
    EXPECT_FALSE (changed) << "the same item";
    EXPECT_TRUE (m.updateLegendHover ({ 410, 75 }, changed));
    EXPECT_TRUE (m.legendHover().clearFiltersHovered);
    EXPECT_EQ (m.legendHover().hoveredLegendRow, -1);
    EXPECT_FALSE (m.updateLegendHover ({ 600, 300 }, changed));
    EXPECT_TRUE (changed);
    EXPECT_TRUE (m.setFilterPanelVisible (false));
    EXPECT_FALSE (m.setFilterPanelVisible (false));
}

TEST (GalaxyModel, SetsThatDimAndWhatClearsThem)
{
    auto m = threeFiles();
    m.setFilters ({ 1, -1, -1, 0, -1, {}, false });
    // The search and the scope combine: files 1 and 2 from the search and 2 and 3 from the scope
    // leave file 2.
    m.showSearchDimming ({ 1, 2 });
    EXPECT_EQ (m.filters().typeFilter, -1) << "a search resets the category";
    EXPECT_EQ (visibleIds (m), (std::vector<juce::int64> { 1, 2 }));
    m.setScope ({ 2, 3 });
    EXPECT_EQ (visibleIds (m), (std::vector<juce::int64> { 2 }));
    EXPECT_TRUE (m.filtersNarrowView());
    m.clearDimming();
    EXPECT_EQ (visibleIds (m), (std::vector<juce::int64> { 2, 3 })) << "the scope stays";
    // Returns whether there was a scope to clear, hence false the second time; the similar
    // highlight below follows the same rule.
    EXPECT_TRUE (m.clearScope());
    EXPECT_FALSE (m.clearScope());
    EXPECT_FALSE (m.filtersNarrowView());
    m.setSimilar (2, { 3 });
    EXPECT_TRUE (m.filtersNarrowView());
    EXPECT_TRUE (m.clearSimilarHighlight());
    EXPECT_FALSE (m.clearSimilarHighlight());
    EXPECT_EQ (m.visiblePointCount(), 3);
}

TEST (GalaxyModel, TheWalkClosesWhenItsFilesAreDimmedOrTheViewSwitches)
{
    auto m = threeFiles();
    // The kick is as far from file 2 as the chord file is, 0.3 to either side, but a walk does not
    // mix drums with other files.
    ASSERT_TRUE (m.openNeighborWalk (2));
    EXPECT_FALSE (m.openNeighborWalk (3)) << "one walk at a time";
    EXPECT_EQ (m.neighborWalk().entries, (std::vector<juce::int64> { 2, 3 })) << "the start's non-drum side";
    EXPECT_EQ (m.stepNeighborWalk (1), 3);
    EXPECT_EQ (m.selectedFileId(), 3);
    EXPECT_EQ (m.stepNeighborWalk (1), -1) << "no step past the end";
    EXPECT_EQ (m.neighborAt (-1), 2);
    EXPECT_FALSE (m.selectFile (3)) << "its current file";
    // The search leaves file 2 visible and dims file 3, the walk's current entry.
    m.showSearchDimming ({ 2 });
    EXPECT_FALSE (m.neighborWalk().isOpen()) << "a dimmed member closes it";

    // The dimming has to go first, or file 3 would still be excluded from the new walk.
    m.clearDimming();
    ASSERT_TRUE (m.openNeighborWalk (2));
    EXPECT_TRUE (m.setViewMode (GalaxyModel::ViewMode::Grid));
    EXPECT_FALSE (m.neighborWalk().isOpen());
    EXPECT_FALSE (m.setViewMode (GalaxyModel::ViewMode::Grid));
}

TEST (GalaxyModel, ThePickFindsTheNearestLiveFileAtTheViewsMapping)
{
    auto m = threeFiles();
    const GalaxyViewTransform view { 1000, 600, 1.0f, {} };
    const auto at = view.worldToScreen ({ 0.5f, 0.5f });
    // The pick reaches 9 pixels from the point but not 11. The other files are 300 pixels away in
    // this view, so they cannot be picked by mistake.
    EXPECT_EQ (m.fileAtPoint (view, at + juce::Point<float> (9.0f, 0.0f)), 2);
    EXPECT_EQ (m.fileAtPoint (view, at + juce::Point<float> (11.0f, 0.0f)), -1);
    m.showSearchDimming ({ 1 });
    EXPECT_EQ (m.fileAtPoint (view, at), -1) << "a stack with no live member";

    // Ids pair with positions by index. File 99 is not in the model, and its presence does not
    // stop file 2 from being placed.
    m.placeOnGrid ({ 2, 99 }, { { 0.1f, 0.1f }, { 0.9f, 0.9f } }, 50);
    EXPECT_EQ (m.gridSize(), 50);
    EXPECT_EQ (m.findPoint (2)->gridX, 0.1f);
    EXPECT_TRUE (m.anyPlacedOnGrid());
}

TEST (GalaxyModel, TheScopeChipGlowsAfterItIsShownAndEveryTenSeconds)
{
    struct Case
    {
        const char* what;
        juce::uint32 elapsed;
        bool hovered;
        GalaxyModel::Glow glow;
        bool restarts;
    };
    // The chip is shown at time 1000. Ten seconds later the glow restarts and the shown time moves
    // to 11000, from which the next glow is counted. Hovering suppresses a glow that is due and
    // leaves the time alone.
    const Case cases[] = {
        { "just shown", 0, false, GalaxyModel::Glow::glowing, false },
        { "at the glow's end", 2599, false, GalaxyModel::Glow::glowing, false },
        { "between the glows", 5000, false, GalaxyModel::Glow::none, false },
        { "ten seconds on", 10000, false, GalaxyModel::Glow::restarted, true },
        { "not while hovered", 10001, true, GalaxyModel::Glow::none, false },
    };
    for (const auto& c : cases)
    {
        GalaxyModel m;
        m.showScopeChip ("Folder: ", "drums", 2, "Folder: |drums", 1000);
        // Works on a copy of the hits and records it back, because a chip with no area does not
        // glow.
        auto hits = m.legendHits();
        hits.scopeChipArea = { 300, 571, 200, 22 };
        m.recordLegendHits (hits);
        m.setScopeChipHovered (c.hovered);
        EXPECT_EQ (m.tickScopeChipGlow (1000 + c.elapsed), c.glow) << c.what;
        EXPECT_EQ (m.scopeChip().shownMs, c.restarts ? 1000 + c.elapsed : 1000u) << c.what;
    }

    GalaxyModel m;
    m.showScopeChip ("Folder: ", "drums", 2, "Folder: |drums", 1000);
    EXPECT_EQ (m.tickScopeChipGlow (1000), GalaxyModel::Glow::none) << "never drawn: no area to glow";
    m.showScopeChip ("Folder: ", "drums", 3, "Folder: |drums", 2000);
    EXPECT_EQ (m.scopeChip().count, " (3)");
    EXPECT_EQ (m.scopeChip().shownMs, 1000u) << "a new count keeps the time";
    m.showScopeChip ("Folder: ", "bass", 3, "Folder: |bass", 3000);
    EXPECT_EQ (m.scopeChip().shownMs, 3000u) << "a new scope restarts it";
    // Clearing the chip also empties its recorded area, so no later click or hover can match it.
    m.clearScopeChip();
    EXPECT_FALSE (m.scopeChip().visible);
    EXPECT_EQ (m.legendHits().scopeChipArea, juce::Rectangle<int>());
}

TEST (GalaxyModel, TheEmptyStateTextPrefersTheComputingTextThenTheMessage)
{
    GalaxyModel m;
    const auto quip = m.emptyStateText();
    EXPECT_TRUE (quip.isNotEmpty());
    EXPECT_EQ (m.emptyStateText(), quip) << "one quip until new points";
    m.setEmptyMessage ("Loading Galaxy...");
    EXPECT_EQ (m.emptyStateText(), "Loading Galaxy...");
    m.setComputingOverlay (true, "Building Grid view");
    EXPECT_EQ (m.emptyStateText(), "Building Grid view");
    // An overlay without text does not blank the view: the message shows through again.
    m.setComputingOverlay (true, {});
    EXPECT_EQ (m.emptyStateText(), "Loading Galaxy...");
}
