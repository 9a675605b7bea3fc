/*
 * Drives a GalaxyRenderer through its setters, pointer queries and painting, then checks the
 * model, the callbacks and the picked files. Tests set a size first, because the mapping between
 * world and screen depends on it, and then load points. Several results exist only after a paint:
 * the legend's hit areas, the neighbour stack's bounds and the chosen empty-state message. The
 * view transform and the hover card are also tested directly, without a renderer.
 */
#include "ui/galaxy/GalaxyHoverCard.h"
#include "ui/galaxy/GalaxyRenderer.h"

#include "tests/ui/galaxy/GalaxyTestScene.h"

#include <gtest/gtest.h>

#include <limits>

using galaxytest::paintInto;
using galaxytest::point;

// Indices 0 to 2 hold ids 9, 3 and 5 at positions that differ only in the sign of zero. They form
// stack 0, listed by id as 3, 5, 9, hence indices 1, 2, 0. The NaN point at index 3 gets stack -1,
// and the two points with id 7 have different positions and so get stacks 1 and 2.
TEST (GalaxyRenderer, SignedZerosShareAStackAndNaNJoinsNone)
{
    GalaxyRenderer r;
    r.setSize (1200, 800);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    r.setPoints ({ point (9, 0.0f, 0.0f), point (3, -0.0f, 0.0f), point (5, 0.0f, -0.0f), point (4, nan, 0.5f), point (7, 0.5f, 0.5f),
                   point (7, 0.25f, 0.25f) });
    ASSERT_EQ (r.model().stacks().size(), 3u);
    EXPECT_EQ (r.model().stacks()[0].members, (std::vector<int> { 1, 2, 0 })) << "ascending file id";
    EXPECT_EQ (r.model().stacks()[0].topMember, 1);
    EXPECT_EQ (r.model().stacks()[0].visibleCount, 3);
    EXPECT_EQ (r.model().pointStack(), (std::vector<int> { 0, 0, 0, -1, 1, 2 }));
    EXPECT_EQ (r.model().fileIndex().at (7), 5) << "a repeated id: the last wins";
    // The NaN point counts too: it belongs to no stack, but no filter dims it.
    EXPECT_EQ (r.model().visiblePointCount(), 6);
    EXPECT_EQ (r.fileAtPoint (r.worldToScreen ({ 0.25f, 0.25f })), 7);
    EXPECT_EQ (r.stackAtPoint (r.worldToScreen ({ 0.0f, 0.0f })), 0);
}

// Loads points twice. The first reload shows that the selection and the neighbour walk are
// dropped; the second starts with search dimming, a scope, filters and a similarity highlight in
// place and shows which of them survive.
TEST (GalaxyRenderer, SetPointsResetsFiltersButKeepsTheView)
{
    GalaxyRenderer r;
    r.setSize (1200, 800);
    r.setPoints ({ point (1, 0.2f, 0.2f, 1), point (2, 0.3f, 0.3f, 1) });
    r.setView (3.0f, { 0.1f, 0.2f });
    r.setViewMode (GalaxyRenderer::ViewMode::Grid);
    r.activateStackMember (1);
    ASSERT_TRUE (r.model().neighborWalk().isOpen());
    r.setPoints ({ point (1, 0.2f, 0.2f, 1), point (2, 0.3f, 0.3f, 1) });
    EXPECT_EQ (r.model().selectedFileId(), -1);
    EXPECT_FALSE (r.model().neighborWalk().isOpen());

    r.showSearchDimming ({ 1 });
    r.setScope ({});
    GalaxyFilters filters;
    filters.typeFilter = 1;
    filters.keyFilter = 4;
    filters.keyModeFilter = 2;
    filters.genreFilter = "Rock";
    filters.favouritesOnly = true;
    r.setFilters (filters);
    r.showSimilar (-1, { 2 });
    int willChange = 0;
    // Attached after the view and filter calls, so the count covers the reload alone.
    r.onViewWillChange = [&] { ++willChange; };

    auto genreless = point (1, 0.2f, 0.2f, 1);
    // Genres are split at semicolons and trimmed. They are compared case-sensitively, so Rock and
    // rock remain two entries, and the result is sorted with capitals first.
    genreless.genre = "Rock; Pop;rock";
    r.setPoints ({ genreless, point (2, 0.3f, 0.3f, 1) });
    EXPECT_EQ (willChange, 1);
    EXPECT_EQ (r.model().zoom(), 3.0f);
    EXPECT_EQ (r.model().pan(), juce::Point<float> (0.1f, 0.2f));
    EXPECT_EQ (r.model().viewMode(), GalaxyRenderer::ViewMode::Grid);
    EXPECT_EQ (r.model().countActiveFilters(), 0);
    EXPECT_FALSE (r.model().sets().dimmingActive || r.model().sets().scopeActive);
    EXPECT_TRUE (r.model().sets().dimmingIds.empty());
    EXPECT_TRUE (r.model().sets().similarActive) << "the similarity highlight is kept";
    EXPECT_EQ (r.model().selectedFileId(), -1);
    EXPECT_FALSE (r.model().neighborWalk().isOpen());
    EXPECT_EQ (r.model().allGenres(), (std::vector<juce::String> { "Pop", "Rock", "rock" }));
}

TEST (GalaxyRenderer, PickRadiusInBothViews)
{
    GalaxyRenderer r;
    r.setSize (1200, 800);
    r.setPoints ({ point (1, 0.5f, 0.5f) });
    // Offsets from where the point is drawn.
    const auto c = r.worldToScreen ({ 0.5f, 0.5f });
    // Offsets are in screen pixels. 9 px hits and 11 px misses, which brackets the pick radius
    // from both sides without depending on the exact edge.
    const auto at = [c] (float dx, float dy) { return c + juce::Point<float> (dx, dy); };
    EXPECT_EQ (r.stackAtPoint (at (9.0f, 0.0f)), 0);
    EXPECT_EQ (r.stackAtPoint (at (11.0f, 0.0f)), -1);
    EXPECT_EQ (r.fileAtPoint (at (0.0f, 9.0f)), 1);
    auto result = r.filesAtPoint (at (1.0f, 1.0f));
    EXPECT_EQ (result.stackIndex, 0);
    EXPECT_EQ (result.fileIds, (std::vector<juce::int64> { 1 }));
    EXPECT_EQ (result.anchor, c.roundToInt());

    r.setViewMode (GalaxyRenderer::ViewMode::Grid);
    // At zoom 10 (the point kept where it is) grid cells of 1/200 are 58 px wide:
    // radius 29, well inside the 3 x 3 picking cells around the pointer.
    auto view = r.viewTransform();
    view.zoomAbout (c, 10.0f);
    r.setView (view.zoom, view.pan);
    r.setGridSize (200);
    EXPECT_EQ (r.fileAtPoint (at (28.0f, 0.0f)), 1);
    EXPECT_EQ (r.fileAtPoint (at (30.0f, 0.0f)), -1);
    // Cells are now 1160 * 10 / 10000 = 1.16 px wide, so half a cell would be under 1 px. The
    // radius does not shrink that far: the same 9 px hit and 11 px miss hold as in the galaxy
    // view.
    r.setGridSize (10000);
    EXPECT_EQ (r.fileAtPoint (at (9.0f, 0.0f)), 1);
    EXPECT_EQ (r.fileAtPoint (at (11.0f, 0.0f)), -1);
    // Grid view has no stacks, so the index is -1. The anchor is the point's own position, not the
    // pointer 5 px beside it.
    result = r.filesAtPoint (at (5.0f, 0.0f));
    EXPECT_EQ (result.stackIndex, -1);
    EXPECT_EQ (result.anchor, c.roundToInt());

    // Dimming by an empty id set is still dimming: no file matches, so the point is dimmed.
    r.showSearchDimming ({});
    EXPECT_EQ (r.fileAtPoint (c), -1) << "a dimmed point is never picked";
}

TEST (GalaxyRenderer, WorldAndScreenRoundTripAndZoomKeepsThePointerPoint)
{
    GalaxyViewTransform view { 1200, 800, 2.5f, { 0.1f, 0.3f } };
    const juce::Point<float> world (0.42f, 0.77f);
    const auto back = view.screenToWorld (view.worldToScreen (world));
    EXPECT_NEAR (back.x, world.x, 1.0e-5f);
    EXPECT_NEAR (back.y, world.y, 1.0e-5f);

    const juce::Point<float> pointer (333.0f, 222.0f);
    const auto under = view.screenToWorld (pointer);
    // Zooming moves the pan so that the world point under the pointer stays there. Both
    // coordinates are read before and compared after.
    view.zoomAbout (pointer, 7.0f);
    EXPECT_EQ (view.zoom, 7.0f);
    EXPECT_NEAR (view.screenToWorld (pointer).x, under.x, 1.0e-5f);
    EXPECT_NEAR (view.screenToWorld (pointer).y, under.y, 1.0e-5f);
    // The zoom is clamped to 200.
    view.zoomAbout (pointer, 1000.0f);
    EXPECT_EQ (view.zoom, 200.0f);

    // The inner width is 40 - 2 * 20 = 0, and mapping back to world would divide by it.
    // screenToWorld answers with the origin instead.
    GalaxyViewTransform tiny { 40, 300, 1.0f, { 0.2f, 0.2f } };
    EXPECT_EQ (tiny.screenToWorld ({ 30.0f, 30.0f }), juce::Point<float>());
    tiny.zoomAbout ({ 20.0f, 20.0f }, 4.0f);
    EXPECT_EQ (tiny.pan, juce::Point<float> (0.2f, 0.2f)) << "no usable inner area: the pan stays";
}

TEST (GalaxyRenderer, EmptyStateKeepsItsMessageUntilNewPoints)
{
    GalaxyRenderer r;
    r.setSize (400, 300);
    paintInto (r);
    // The first paint picks an index from 0 to 9 and later paints reuse it, so the text does not
    // change with every repaint. -1 means none is picked yet; setPoints goes back to that, even
    // with an empty list.
    const int chosen = r.model().emptyState().emptyMessageIndex;
    EXPECT_GE (chosen, 0);
    EXPECT_LT (chosen, 10);
    paintInto (r);
    EXPECT_EQ (r.model().emptyState().emptyMessageIndex, chosen);
    r.setPoints ({});
    EXPECT_EQ (r.model().emptyState().emptyMessageIndex, -1);
    r.setEmptyMessage ("Loading");
    paintInto (r);
    EXPECT_EQ (r.model().emptyState().emptyMessageIndex, -1) << "the loading text is shown instead";
}

TEST (GalaxyRenderer, StackBadgeCountsTheFilesTheViewShows)
{
    GalaxyRenderer r;
    r.setSize (1200, 800);
    std::vector<GalaxyPointData> points;
    // File 1 has category 2 and the other four have category 3, so the filter on 2 below leaves
    // one visible file in the stack.
    for (int i = 1; i <= 5; ++i)
        points.push_back (point (i, 0.5f, 0.5f, i == 1 ? 2 : 3));
    r.setPoints (points);
    r.setFilterPanelVisible (false);
    r.setHoveredFile (1);
    // The badge sits up and right of the stack's point.
    const auto c = r.worldToScreen ({ 0.5f, 0.5f }).roundToInt();
    // One sample inside the badge and one on empty background. The test compares the two with each
    // other, so it does not depend on the badge's or the background's colour.
    const juce::Point<int> inBadge (c.x + 6, c.y - 11), background (c.x + 100, c.y - 100);

    auto image = paintInto (r);
    EXPECT_NE (image.getPixelAt (inBadge.x, inBadge.y), image.getPixelAt (background.x, background.y)) << "five files: a badge";
    r.applyLegendFilter (2);
    EXPECT_EQ (r.model().stacks()[0].visibleCount, 1);
    image = paintInto (r);
    EXPECT_EQ (image.getPixelAt (inBadge.x, inBadge.y), image.getPixelAt (background.x, background.y)) << "one visible: none";
}

TEST (GalaxyRenderer, LegendRecordsHitAreasOnlyWhileOpen)
{
    GalaxyRenderer r;
    r.setSize (1000, 600);
    auto drums = point (1, 0.5f, 0.5f, 0);
    drums.drumKind = 0;
    drums.genre = "House";
    r.setPoints ({ drums });
    // Selecting category 0 opens the drum-kind rows, so this has to come before the paint that
    // records their areas.
    r.applyLegendFilter (0);
    paintInto (r);
    EXPECT_EQ (r.model().legendHits().legendRowAreas.size(), 9u);
    EXPECT_EQ (r.model().legendHits().drumKindAreas.size(), 6u) << "the drum-kind list while Drums is selected";
    EXPECT_EQ (r.model().legendHits().pianoKeyAreas.size(), 12u);
    EXPECT_EQ (r.model().legendHits().keyModeAreas.size(), 2u);
    EXPECT_EQ (r.model().legendHits().tempoPresetAreas.size(), 3u);
    EXPECT_EQ (r.model().legendHits().genreChipNames, (std::vector<juce::String> { "House" }));
    EXPECT_GT (r.model().legendHits().favouritesToggleArea.getWidth(), 0);
    EXPECT_EQ (r.model().legendHits().clearFiltersArea.getWidth(), 0) << "no Clear for a category alone";
    EXPECT_EQ (r.model().genreChipAtPoint (r.model().legendHits().genreChipAreas[0].getCentre()), 0);
    EXPECT_EQ (r.model().drumSubItemAtPoint (r.model().legendHits().drumKindAreas[3].getCentre()), 3);
    // A position outside the areas gives -1.
    EXPECT_EQ (r.model().tempoPresetAtPoint ({ -5, -5 }), -1);

    // A point on a black key and on the white key below it: the black key.
    const auto cSharp = r.model().legendHits().pianoKeyAreas[1];
    // The black key overlaps the upper part of the white ones, so it has to be tested first; near
    // the top both rectangles contain this position.
    EXPECT_EQ (r.model().pianoKeyAtPoint ({ cSharp.getX() + 1, cSharp.getY() + 2 }), 1);
    // Two pixels above the bottom edge the position is below the black keys, so the white key gets
    // it.
    EXPECT_EQ (r.model().pianoKeyAtPoint ({ r.model().legendHits().pianoKeyAreas[0].getX() + 1, r.model().legendHits().pianoKeyAreas[0].getBottom() - 2 }), 0);
    EXPECT_GE (r.neighborStackArea().getY(), r.model().legendHits().genreChipAreas[0].getBottom() + 6);

    r.toggleDrumKindFilter (0);
    EXPECT_EQ (r.model().countActiveFilters(), 2) << "Drums and Kick";
    r.setFilterPanelVisible (false);
    // Hit areas are renewed by painting. Without this paint the areas of the open panel would
    // still be there.
    paintInto (r);
    EXPECT_GT (r.model().legendHits().filterToggleArea.getWidth(), 0);
    EXPECT_TRUE (r.model().legendHits().legendRowAreas.empty() && r.model().legendHits().drumKindAreas.empty() && r.model().legendHits().pianoKeyAreas.empty() && r.model().legendHits().genreChipAreas.empty());
    EXPECT_EQ (r.model().legendHits().keyboardArea.getWidth(), 0);
    EXPECT_EQ (r.model().pianoKeyAtPoint ({ 200, 40 }), -1);
    // With the panel closed the stack gets the space from (10, 40) to (950, 590), which leaves 50
    // px on the right and 10 px at the bottom of the 1000 x 600 component.
    EXPECT_EQ (r.neighborStackArea(), juce::Rectangle<int> (10, 40, 940, 550));
}

TEST (GalaxyRenderer, ClearDimmingResetsFiltersAndRecoloursDrums)
{
    GalaxyRenderer r;
    r.setSize (800, 600);
    auto kick = point (1, 0.2f, 0.2f, 0);
    kick.drumKind = 0;
    kick.drumColour = 0xffcc2222;
    r.setPoints ({ kick, point (2, 0.4f, 0.4f, 1) });
    r.applyLegendFilter (0);
    // While the drum category is selected, drum points show their drumColour; clearing the filter
    // brings back the category colour checked below.
    EXPECT_EQ (r.model().points()[0].colour, 0xffcc2222u);
    EXPECT_TRUE (r.model().points()[1].dimmed);
    // The scope is separate from the filters: clearDimming keeps it, so file 1 stays dimmed and
    // one point is visible.
    r.setScope ({ 2 });
    r.clearDimming();
    EXPECT_EQ (r.model().countActiveFilters(), 0);
    EXPECT_EQ (r.model().points()[0].colour, 0xffe74c3cu);
    EXPECT_TRUE (r.model().points()[0].dimmed) << "the scope still dims";
    EXPECT_FALSE (r.model().points()[1].dimmed);
    EXPECT_EQ (r.model().visiblePointCount(), 1);
}

// Five files in a row, 0.1 apart. The walk starts at the activated file and lists the others in
// the order of their distance from it.
TEST (GalaxyRenderer, NeighbourWalkOpensStepsAndCloses)
{
    GalaxyRenderer r;
    r.setSize (1200, 800);
    std::vector<GalaxyPointData> points;
    for (int i = 0; i < 5; ++i)
        points.push_back (point (100 + i, 0.1f * (float) (i + 1), 0.5f, 1));
    r.setPoints (points);
    std::vector<juce::int64> activated;
    r.onFileActivated = [&] (juce::int64 id) { activated.push_back (id); };
    int rows = 0;
    // Counts how often row texts are requested, which shows both the size of the window and that
    // rows are reused.
    r.neighborRowProvider = [&] (juce::int64 id) { ++rows; return GalaxyNeighborRowInfo { "File " + juce::String (id), {} }; };

    r.activateStackMember (100);
    ASSERT_EQ (r.model().neighborWalk().entries, (std::vector<juce::int64> { 100, 101, 102, 103, 104 }));
    // The window reaches two entries to either side of the current one. At entry 0 that is entries
    // 0, 1 and 2.
    EXPECT_EQ (rows, 3) << "the window's rows only";
    r.stepNeighborStack (-1);
    EXPECT_EQ (r.model().neighborWalk().current, 0) << "no step before the start";
    r.stepNeighborStack (2);
    EXPECT_EQ (r.model().selectedFileId(), 102);
    // At entry 2 the window is 0 to 4. Entries 0 to 2 are already there, so two more requests make
    // 5; asking again for the whole window would make 8.
    EXPECT_EQ (rows, 5);
    // The refused step to -1 activated nothing.
    EXPECT_EQ (activated, (std::vector<juce::int64> { 100, 102 }));
    r.activateStackMember (102);
    EXPECT_EQ (r.model().neighborWalk().current, 2) << "activating the current entry keeps the walk";

    // The stack view gets its bounds when painted, so its hit test needs this paint first.
    paintInto (r);
    EXPECT_FALSE (r.neighborStackView().bounds.isEmpty());
    EXPECT_EQ (r.neighborStackView().hitTest (r.neighborStackView().bounds.getPosition() + juce::Point<int> (10, 70)).kind, GalaxyNeighborStackView::StepUp);

    r.selectFile (104);
    EXPECT_FALSE (r.model().neighborWalk().isOpen()) << "selecting another file closes the walk";
    // The bounds are emptied at once, without waiting for a paint, so a closed stack no longer
    // takes clicks.
    EXPECT_TRUE (r.neighborStackView().bounds.isEmpty());
    r.activateStackMember (104);
    EXPECT_TRUE (r.model().neighborWalk().isOpen());
    r.setViewMode (GalaxyRenderer::ViewMode::Grid);
    EXPECT_FALSE (r.model().neighborWalk().isOpen());
}

TEST (GalaxyHoverCard, HeightAndPlacement)
{
    EXPECT_EQ (GalaxyHoverCard::height (false, false, 1), 70);
    EXPECT_EQ (GalaxyHoverCard::height (true, true, 2), 141);
    // The card starts 15 px right of the anchor and is centred on it vertically: 300 - 70 / 2 =
    // 265.
    EXPECT_EQ (GalaxyHoverCard::bounds ({ 100, 300 }, 1200, 800, 70), juce::Rectangle<int> (115, 265, 220, 70));
    // On the right the card would end at 1000 + 15 + 220 = 1235, past 1200, so it starts at 1000 -
    // 15 - 220 = 765.
    EXPECT_EQ (GalaxyHoverCard::bounds ({ 1000, 300 }, 1200, 800, 70).getX(), 765) << "flipped left near the right edge";
    // Centred it would reach below the component, so the top becomes 800 - 10 - 141 = 649.
    EXPECT_EQ (GalaxyHoverCard::bounds ({ 100, 780 }, 1200, 800, 141).getY(), 649) << "ends 10 px above the bottom";
    EXPECT_EQ (GalaxyHoverCard::bounds ({ 100, 5 }, 1200, 800, 141).getY(), 10) << "clamped 10 px from the top";

    GalaxyTooltipData t;
    EXPECT_EQ (GalaxyHoverCard::infoLine (t), "");
    t.key = "Am";
    EXPECT_EQ (GalaxyHoverCard::infoLine (t), "Am");
    t.tempo = 120;
    t.bars = 4.7;
    t.noteCount = 31;
    // Fields without a value are left out together with their separator, and 4.7 bars are cut to
    // 4, not rounded.
    EXPECT_EQ (GalaxyHoverCard::infoLine (t), "Am | 120 BPM | 4 bars | 31 notes");
    EXPECT_EQ (GalaxyHoverCard::stars (3), juce::String::fromUTF8 ("\xe2\x98\x85\xe2\x98\x85\xe2\x98\x85\xe2\x98\x86\xe2\x98\x86"));

    // The stack line, also the stack chooser's header.
    EXPECT_EQ (GalaxyHoverCard::filesHere (7, 7, false), "7 files here");
    EXPECT_EQ (GalaxyHoverCard::filesHere (3, 7, true), "3/7 files here");
    EXPECT_EQ (GalaxyHoverCard::filesHere (7, 7, true), "7/7 files here") << "narrowed shows both counts even when all are live";
}
