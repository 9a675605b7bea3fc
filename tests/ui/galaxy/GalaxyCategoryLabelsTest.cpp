/*
 * Checks the category labels on the map in their three stages. compute groups the points into
 * labels with a name, a count and a world position; place turns these into texts at screen
 * positions and drops those too far out; draw paints the placed ones at a given opacity. Helpers
 * supply stacks of equal points and a view for a given zoom, since the zoom decides both the
 * smallest group that gets a label and whether a category is split into regions.
 */
#include "ui/galaxy/GalaxyCategoryLabels.h"
#include "ui/galaxy/GalaxyLegendItems.h"

#include <gtest/gtest.h>

#include <limits>

using namespace GalaxyCategoryLabels;

namespace
{
const std::array<juce::uint32, 9> categoryColours { 0xffe74c3c, 0xff3498db, 0xff2ecc71, 0xfff39c12, 0xff9b59b6,
                                                    0xff17a589, 0xffff6b9d, 0xffc8b8d8, 0xff7e96aa };
const std::array<juce::uint32, 6> drumKindColours { 0xffcc2222, 0xffe67e22, 0xfff1c40f, 0xffe91e90, 0xffdaa520, 0xffb8956a };

void addPoints (std::vector<GalaxyPointData>& points, int count, float x, float y, int category, int drumKind = -1, bool dimmed = false)
{
    for (int i = 0; i < count; ++i)
    {
        GalaxyPointData p;
        // Ids go on from the points already in the list, so several calls on one vector still give
        // distinct ids.
        p.fileId = (juce::int64) points.size() + 1;
        p.x = x;
        p.y = y;
        p.category = category;
        p.drumKind = drumKind;
        p.dimmed = dimmed;
        points.push_back (p);
    }
}

// The view at the zoom with the world point (0.5, 0.5) at the component's centre.
GalaxyViewTransform viewAt (float zoom)
{
    GalaxyViewTransform view { 1200, 800, 1.0f, {} };
    view.zoomAbout ({ 600.0f, 400.0f }, zoom);
    return view;
}

std::vector<GalaxyCategoryLabel> labelsFor (const std::vector<GalaxyPointData>& points, float zoom)
{
    return compute (points, false, viewAt (zoom), categoryColours, drumKindColours);
}
} // namespace

TEST (GalaxyCategoryLabels, MinimumGroupSizeFollowsTheZoom)
{
    for (const auto& [zoom, minCount] : { std::pair (2.9f, 5), { 3.0f, 4 }, { 10.0f, 15 } })
    {
        std::vector<GalaxyPointData> points;
        // One point short of the limit gives no label and one more gives it, so the limit is
        // exact: 5 just below zoom 3, 4 at 3 and 15 at 10.
        addPoints (points, minCount - 1, 0.5f, 0.5f, 2);
        EXPECT_TRUE (labelsFor (points, zoom).empty()) << zoom;
        addPoints (points, 1, 0.5f, 0.5f, 2);
        const auto labels = labelsFor (points, zoom);
        ASSERT_EQ (labels.size(), 1u) << zoom;
        EXPECT_EQ (labels[0].name, "Melody");
        EXPECT_EQ (labels[0].count, minCount);
        EXPECT_EQ (labels[0].colour, 0xff2ecc71u);
        EXPECT_EQ (labels[0].position, juce::Point<float> (0.5f, 0.5f)) << "all at one position: exactly there";
    }
}

TEST (GalaxyCategoryLabels, TwoRegionsGiveOneLabelBelowZoomThreeAndTwoFromThree)
{
    std::vector<GalaxyPointData> points;
    // Below zoom 3 the 10 + 6 = 16 points make one label. Their mean x would be (4.0 + 3.6) / 16 =
    // 0.475, so the expected 0.4 shows that the label goes to the denser region and not to the
    // mean.
    addPoints (points, 10, 0.4f, 0.5f, 1);
    addPoints (points, 6, 0.6f, 0.51f, 1);
    addPoints (points, 9, 0.45f, 0.5f, 0);               // drums without a kind: never labelled
    addPoints (points, 9, 0.45f, 0.5f, 3, -1, true);    // dimmed: never labelled
    auto labels = labelsFor (points, 1.0f);
    ASSERT_EQ (labels.size(), 1u);
    EXPECT_EQ (labels[0].name, "Bass");
    EXPECT_EQ (labels[0].count, 16);
    EXPECT_EQ (labels[0].position, juce::Point<float> (0.4f, 0.5f)) << "near the denser region";

    labels = labelsFor (points, 3.0f);
    ASSERT_EQ (labels.size(), 2u);
    EXPECT_EQ (labels[0].count, 10);
    EXPECT_EQ (labels[1].count, 6);
    EXPECT_NEAR (labels[1].position.x, 0.6f, 1.0e-6f);
}

TEST (GalaxyCategoryLabels, KeepsTheTenLargest)
{
    std::vector<GalaxyPointData> points;
    // The groups hold 5 to 16 points. Dropping the two smallest, 5 and 6, leaves ten labels of 7
    // to 16.
    for (int group = 0; group < 12; ++group)
    {
        const float x = 0.05f + 0.07f * (float) group;
        if (group < 6)
            addPoints (points, 5 + group, x, 0.5f, 0, group); // drum kinds
        else
            addPoints (points, 5 + group, x, 0.5f, group - 5); // categories 1..6
    }
    const auto labels = labelsFor (points, 1.0f);
    ASSERT_EQ (labels.size(), 10u);
    for (const auto& label : labels)
        EXPECT_GE (label.count, 7) << label.name;
    EXPECT_EQ (labels.front().count, 16);
}

TEST (GalaxyCategoryLabels, PlacingPushesOverlapsDownAndCullsFarLabels)
{
    // The inner width is 1064 - 40 = 1024, with 20 px on the left. A position of -70 / 1024 lands
    // at 20 - 70 = -50 and is kept; -71 lands at -51 and is culled. Dividing by a power of two
    // loses nothing in a float, so the x can be compared exactly.
    GalaxyViewTransform view { 1064, 800, 1.0f, {} }; // a 1024 px inner width: exact positions
    const std::vector<GalaxyCategoryLabel> labels {
        { "Bass", { 0.5f, 0.5f }, 2400, 0 }, { "Pad", { 0.5f, 0.5f }, 0, 0 }, { "Song", { 0.5f, 0.5f }, 10, 0 },
        { "Other", { -70.0f / 1024.0f, 0.2f }, 10, 0 }, { "Plucks", { -71.0f / 1024.0f, 0.2f }, 10, 0 },
    };
    const auto placed = place (labels, view);
    ASSERT_EQ (placed.size(), 4u);
    // Three labels share one point; each later one moves 22 px below the one before it, in the
    // order of the list.
    EXPECT_EQ (placed[1].y, placed[0].y + 22.0f);
    EXPECT_EQ (placed[2].y, placed[0].y + 44.0f);
    EXPECT_EQ (placed[0].fontSize, 20.0f);
    EXPECT_EQ (placed[1].fontSize, 12.0f);
    EXPECT_EQ (placed[3].text, "Other");
    EXPECT_EQ (placed[3].x, -50.0f);
}

TEST (GalaxyCategoryLabels, AFadedSetDrawsNothing)
{
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (image);
    draw (g, { { 100.0f, 50.0f, 20.0f, "Bass", 0xff3498db } }, 0.005f);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (GalaxyCategoryLabels, PositionsThatAreNotNumbersAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<GalaxyPointData> points;
    addPoints (points, 5, 0.5f, 0.5f, 4);
    addPoints (points, 3, nan, 0.5f, 4);
    addPoints (points, 3, 0.5f, std::numeric_limits<float>::infinity(), 4);
    // Both zooms are tried because a category is grouped as a whole below 3 and by region from 3;
    // each way has to skip the six bad positions.
    for (const float zoom : { 1.0f, 3.0f })
    {
        const auto labels = labelsFor (points, zoom);
        ASSERT_EQ (labels.size(), 1u) << zoom;
        EXPECT_EQ (labels[0].count, 5);
        EXPECT_EQ (labels[0].position, juce::Point<float> (0.5f, 0.5f));
    }
}
