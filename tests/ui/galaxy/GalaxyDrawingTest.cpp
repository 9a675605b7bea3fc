/*
 * Checks the map's painting by reading single pixels. Most tests set up a renderer, paint it into
 * an image and compare a pixel on each side of an expected edge, or the same pixel before and
 * after a change. Time is stepped by calling timerCallback, so hover cards and the pulse ring
 * reach a known state. Where a text's width matters, it is measured with the font, and the
 * expected positions are built from that.
 */
#include "ui/galaxy/GalaxyHoverCard.h"
#include "ui/galaxy/GalaxyLegend.h"
#include "ui/galaxy/GalaxyNeighborStackView.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/toolkit/QuilloFonts.h"

#include "tests/ui/galaxy/GalaxyTestScene.h"

#include <gtest/gtest.h>

using galaxytest::paintInto;
using galaxytest::point;

TEST (GalaxyDrawing, FilterPanelGrowsByAGenreRow)
{
    GalaxyRenderer r;
    r.setSize (1000, 600);
    r.setPoints ({ point (1, 0.9f, 0.9f) });
    auto image = paintInto (r);
    const auto panel = image.getPixelAt (997, 74), below = image.getPixelAt (997, 76);
    EXPECT_NE (panel, below) << "75 px without genres";

    auto withGenre = point (1, 0.9f, 0.9f);
    withGenre.genre = "House";
    r.setPoints ({ withGenre });
    image = paintInto (r);
    // The panel now ends at 75 + 26 = 101, so y 100 lies inside and y 102 outside.
    EXPECT_EQ (image.getPixelAt (997, 100), panel);
    EXPECT_EQ (image.getPixelAt (997, 102), below) << "one chip row: 26 px more";
}

TEST (GalaxyDrawing, NeighbourPanelArrowsAndPlayButton)
{
    GalaxyNeighborStackView view;
    view.bounds = { 10, 10, 290, 166 };
    const std::vector<GalaxyNeighborStackView::Row> rows { { 1, 0, "Current", "C | 120 BPM", 0xff3498db, nullptr },
                                                           { 2, 1, "Next", {}, 0xff2ecc71, nullptr } };
    juce::Image image (juce::Image::ARGB, 320, 200, true);
    {
        juce::Graphics g (image);
        view.paint (g, rows, {}, false, true, false);
    }
    EXPECT_EQ (image.getPixelAt (10 + 8 + 2, 10 + 62 + 10).getARGB(), 0xff222222u) << "the upper arrow is disabled at the start";
    EXPECT_EQ (image.getPixelAt (10 + 8 + 2, 10 + 84 + 10).getARGB(), 0xff2a2a2au);
    EXPECT_EQ (image.getPixelAt (10 + 36, 10 + 83).getARGB(), 0xffff8c00u);
    EXPECT_EQ (image.getPixelAt (10 + 45, 10 + 83).getARGB(), 0xff1a1a1au) << "the play glyph";

    {
        juce::Graphics g (image);
        view.paint (g, rows, { GalaxyNeighborStackView::Play, 0 }, true, true, true);
    }
    EXPECT_EQ (image.getPixelAt (10 + 36, 10 + 83), juce::Colour (0xffff8c00).brighter (0.2f));
    // All three flags are true in the second call, so the upper arrow takes the colour that the
    // lower one had in the first.
    EXPECT_EQ (image.getPixelAt (10 + 8 + 2, 10 + 62 + 10).getARGB(), 0xff2a2a2au);
}

TEST (GalaxyDrawing, HoverCardFlipsNearTheRightEdge)
{
    GalaxyRenderer r;
    r.setSize (1200, 800);
    r.setFilterPanelVisible (false);
    // Two files drawn at x 600 and 1100, on the line y 400.
    const auto middle = r.screenToWorld ({ 600.0f, 400.0f }), right = r.screenToWorld ({ 1100.0f, 400.0f });
    r.setPoints ({ point (1, middle.x, middle.y), point (2, right.x, right.y) });
    const auto background = paintInto (r).getPixelAt (300, 400);

    r.tooltipProvider = [] (juce::int64)
    {
        GalaxyTooltipData t;
        t.fileName = "Groove.mid";
        return t;
    };
    // The card opens on the fourth timer tick over a hovered file.
    const auto openCardOver = [&r] (juce::int64 fileId)
    {
        r.hideTooltip();
        r.setHoveredFile (fileId);
        for (int tick = 0; tick < 4; ++tick)
            r.timerCallback();
        // An ASSERT in a lambda leaves only the lambda, so the test body goes on after a failure
        // here.
        ASSERT_TRUE (r.hoverCardVisible());
        ASSERT_EQ (r.hoverCardFileId(), fileId);
    };
    openCardOver (1);
    auto image = paintInto (r);
    // The card starts 15 px right of the point at 600: x 617 is on it, x 612 still in front of it.
    EXPECT_NE (image.getPixelAt (617, 400), background) << "the card right of the point (x 615)";
    EXPECT_EQ (image.getPixelAt (612, 400), background);

    openCardOver (2); // at x 1100: the card opens at 1100 - 235
    image = paintInto (r);
    // The card's left edge is 1100 - 235 = 865, so 867 lies on it and 862 does not; the check at
    // 617 makes sure the first card is gone.
    EXPECT_NE (image.getPixelAt (867, 400), background);
    EXPECT_EQ (image.getPixelAt (862, 400), background);
    EXPECT_EQ (image.getPixelAt (617, 400), background);
}

TEST (GalaxyDrawing, PulseRingSwingsWithThePhase)
{
    GalaxyRenderer r;
    r.setSize (1200, 800);
    r.setPoints ({ point (1, 0.5f, 0.5f) });
    // 9 pixels right of the point.
    const auto ring = r.worldToScreen ({ 0.5f, 0.5f }).roundToInt() + juce::Point<int> (9, 0);
    const auto background = paintInto (r).getPixelAt (ring.x, ring.y);
    // The phase moves 0.1 a tick while a file plays.
    const auto tickTo = [&r] (float phase)
    {
        // The tolerance is a little more than half a 0.1 step, so a tick has to land inside it;
        // with a smaller one the phase could step over the target and the loop would go on for
        // another turn.
        while (std::abs (r.pulsePhase() - phase) > 0.051f)
            r.timerCallback();
    };
    r.setPlayingFile (1);
    // The radius swings by 3 around 6: it is 9 at the sine's top, where the ring meets the probed
    // pixel, and 3 at its bottom.
    tickTo (juce::MathConstants<float>::halfPi); // radius 9
    EXPECT_NE (paintInto (r).getPixelAt (ring.x, ring.y), background);
    tickTo (3.0f * juce::MathConstants<float>::halfPi); // radius 3
    EXPECT_EQ (paintInto (r).getPixelAt (ring.x, ring.y), background);
    // The phase has to run on for an unknown id too; otherwise the next tickTo would never end.
    r.setPlayingFile (77); // not among the points: no ring
    tickTo (juce::MathConstants<float>::halfPi);
    EXPECT_EQ (paintInto (r).getPixelAt (ring.x, ring.y), background);
}

TEST (GalaxyDrawing, ComputingBarOverTheEmptyState)
{
    GalaxyRenderer r;
    r.setSize (600, 400);
    const auto plain = paintInto (r).getPixelAt (6, 380);
    r.setComputingOverlay (true, "Computing grid positions");
    EXPECT_NE (paintInto (r).getPixelAt (6, 380), plain);

    GalaxyRenderer computing;
    computing.setSize (600, 400);
    computing.setComputingOverlay (true, "Computing grid positions");
    paintInto (computing);
    EXPECT_EQ (computing.model().emptyState().emptyMessageIndex, -1) << "the computing text replaces the random message";
}

TEST (GalaxyDrawing, ClosedFiltersButtonShowsTheBadge)
{
    GalaxyRenderer r;
    r.setSize (800, 500);
    auto kick = point (1, 0.5f, 0.5f);
    kick.category = 0;
    kick.drumKind = 0;
    r.setPoints ({ kick });
    // One category filter and one drum kind filter make the 2 that the badge shows.
    r.applyLegendFilter (0);
    r.toggleDrumKindFilter (0);
    r.setFilterPanelVisible (false);
    const int t = GalaxyLegend::textWidth (quillo::ui::uiFont (12.0f), TRANS ("Filters"));
    const int b = GalaxyLegend::textWidth (quillo::ui::uiFont (11.0f, juce::Font::bold), "2");
    const auto image = paintInto (r);
    EXPECT_EQ (image.getPixelAt (t + 62 + 3, 21).getARGB(), 0xff4488ccu) << "the badge";
    EXPECT_EQ (r.model().legendHits().filterToggleArea, juce::Rectangle<int> (10, 8, t + b + 74, 26));
}

TEST (GalaxyDrawing, ZeroWidthKeepsTheCachedLayer)
{
    GalaxyRenderer r;
    r.setSize (300, 200);
    r.setPoints ({ point (1, 0.5f, 0.5f) });
    paintInto (r);
    EXPECT_EQ (r.pointLayerImage().getWidth(), 300);
    EXPECT_FALSE (r.pointLayerDue());
    r.setSize (0, 200);
    r.clearSelection(); // the layer is due again
    // The component has no width now, so it is painted by a direct call into an image 1 px wide.
    // At width 0 the layer must neither be rebuilt nor be marked as done.
    juce::Image image (juce::Image::ARGB, 1, 200, true);
    juce::Graphics g (image);
    r.paint (g);
    EXPECT_TRUE (r.pointLayerDue()) << "rebuilt at the next positive size";
    EXPECT_EQ (r.pointLayerImage().getWidth(), 300);
}
