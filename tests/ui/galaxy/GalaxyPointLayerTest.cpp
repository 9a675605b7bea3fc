/*
 * Renders small hand-built point sets and compares pixels and the drawn count with values worked
 * out by hand. A test fills a Scene with add(), adjusts its view and calls render(), which passes
 * the lot to GalaxyPointLayer::render. The bool binned travels both ways: the caller hands in the
 * previous mode and reads back the one used. At zoom 1 in the 1200 x 800 view a world position
 * lands at 20 + x * 1160 and 20 + y * 760, so (0.5, 0.5) is pixel (600, 400); sample positions
 * follow from that.
 */
#include "ui/galaxy/GalaxyPointLayer.h"

#include <gtest/gtest.h>

namespace
{
// Points, one stack per point (galaxy view) or the points themselves (grid view),
// indexed in the 100 x 100 grid as the renderer does.
struct Scene
{
    std::vector<GalaxyPointData> points;
    std::vector<GalaxyStack> stacks;
    std::vector<std::vector<int>> grid = std::vector<std::vector<int>> (10000);
    std::unordered_map<juce::int64, int> fileIndex;
    std::set<juce::int64> similarIds;
    std::array<juce::uint32, 9> colours { 0xffe74c3c, 0xff3498db, 0xff2ecc71, 0xfff39c12, 0xff9b59b6,
                                          0xff17a589, 0xffff6b9d, 0xffc8b8d8, 0xff7e96aa };
    bool gridView = false;
    GalaxyViewTransform view { 1200, 800, 1.0f, {} };
    int gridSize = 100;
    // Ids given out by add() start at 1, so -1 selects nothing.
    juce::int64 selected = -1;
    bool similarActive = false;

    // Row-major cell number. The clamp keeps positions outside 0..1 within the 10000 cells: x =
    // 1.0 gives 100 and becomes 99, x = -0.0168 gives -1 and becomes 0.
    static size_t cellOf (float x, float y)
    {
        auto cell = [] (float v) { return (size_t) juce::jlimit (0, 99, (int) (v * 100.0f)); };
        return cell (y) * 100 + cell (x);
    }

    void add (float x, float y, juce::uint32 colour = 0xff3498db, bool dimmed = false)
    {
        GalaxyPointData p;
        p.fileId = (juce::int64) points.size() + 1;
        p.x = p.gridX = x;
        p.y = p.gridY = y;
        p.colour = colour;
        p.category = 1;
        p.dimmed = dimmed;
        const int index = (int) points.size();
        fileIndex[p.fileId] = index;
        points.push_back (p);
        GalaxyStack s;
        s.x = x;
        s.y = y;
        s.members = { index };
        s.topMember = s.firstVisibleMember = index;
        // A dimmed point leaves its stack without a visible member: the count is 0 and
        // firstVisibleMember -1, while topMember still names the point.
        s.visibleCount = dimmed ? 0 : 1;
        if (dimmed)
            s.firstVisibleMember = -1;
        // Each call adds one point and one stack, so both share an index. It is read before the
        // stack is pushed, while stacks.size() is still the new stack's index.
        grid[cellOf (x, y)].push_back (gridView ? index : (int) stacks.size());
        stacks.push_back (s);
    }

    GalaxyPointLayer::Result render (bool& binned) const
    {
        const GalaxyPointLayer::Input input { points, stacks, grid, fileIndex, gridView, view, gridSize, selected, similarActive, -1, similarIds,
                                              colours };
        return GalaxyPointLayer::render (input, binned);
    }
};

// Reads the stored premultiplied value, where Image::getPixelAt would convert it back and lose
// exactness to rounding. The cast needs an ARGB image and a position inside it.
juce::PixelARGB rawPixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
}

bool samePixel (juce::PixelARGB a, juce::PixelARGB b)
{
    return a.getNativeARGB() == b.getNativeARGB();
}

// Counts pixels with non-zero alpha, however faint. The area has to lie within the image, since
// rawPixel does not clip.
int opaqueCount (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += rawPixel (image, x, y).getAlpha() != 0 ? 1 : 0;
    return n;
}
} // namespace

TEST (GalaxyPointLayer, DenseGalaxyViewsSwitchWithHysteresis)
{
    struct Case
    {
        int stacks;
        bool binnedBefore, binnedAfter;
    };
    // Binning starts above 6000 stacks and ends at 4000 or fewer; in between the previous mode
    // holds. Without that gap a count hovering around one limit would switch the look back and
    // forth.
    for (const auto& c : std::vector<Case> { { 6000, false, false }, { 6001, false, true }, { 4001, true, true }, { 4000, true, false } })
    {
        Scene scene;
        // The half-cell offset keeps the float away from cell borders, so each stack gets a grid
        // cell of its own.
        for (int i = 0; i < c.stacks; ++i)
            scene.add ((float) (i % 100) / 100.0f + 0.005f, (float) (i / 100) / 100.0f + 0.005f);
        bool binned = c.binnedBefore;
        const auto result = scene.render (binned);
        EXPECT_EQ (binned, c.binnedAfter) << c.stacks;
        EXPECT_EQ (result.drawnEstimate, c.stacks);
    }
}

TEST (GalaxyPointLayer, CapsEachCellAbove18000Entries)
{
    // With 181 points in the tested cell the totals are 18001 and 18000, one on each side of the
    // limit.
    for (const int others : { 17820, 17819 })
    {
        Scene scene;
        scene.view = { 1200, 800, 11.0f, { 0.003f, 0.003f } }; // 10 x 10 cells in view
        // At zoom 11 neighbours lie about 8.9 px apart across and 5.9 px down, so their 2 x 2
        // blocks never overlap and the pixel count gives the number drawn.
        for (int i = 0; i < 181; ++i)
            scene.add (0.0505f + 0.0007f * (float) (i % 14), 0.0505f + 0.0007f * (float) (i / 14));
        for (int i = 0; i < others; ++i)
            scene.add (0.005f, 0.005f);
        bool binned = false;
        const auto result = scene.render (binned);
        ASSERT_TRUE (binned);
        // Above the limit each of the 100 cells in view may draw 18000 / 100 = 180 entries, so one
        // of the 181 is dropped. At exactly 18000 there is no cap.
        const int expected = others == 17820 ? 180 : 181;
        EXPECT_EQ (result.drawnEstimate, 18000);
        EXPECT_EQ (opaqueCount (result.image, { 600, 400, 200, 120 }), 4 * expected) << others;
    }
}

TEST (GalaxyPointLayer, WritesExactPremultipliedBlocksClippedAtTheEdge)
{
    Scene scene;
    // The world position is slightly negative here, which cellOf clamps into cell 0. The block
    // would cover pixels -1 and 0 in each direction, so clipping leaves pixel (0, 0).
    scene.add ((0.5f - 20.0f) / 1160.0f, (0.5f - 20.0f) / 760.0f);   // screen (0.5, 0.5)
    scene.add ((100.5f - 20.0f) / 1160.0f, (200.5f - 20.0f) / 760.0f); // screen (100.5, 200.5)
    // Filler that lifts the count to 6002 stacks and so forces binning; it lies far from the
    // sampled pixels.
    for (int i = 0; i < 6000; ++i)
        scene.add (0.9f, 0.9f, 0xff2ecc71);
    bool binned = false;
    const auto result = scene.render (binned);
    ASSERT_TRUE (binned);
    const auto expected = GalaxyPointLayer::premultipliedPixel (0xb23498db);
    // 0x34 * 0xb2 is 52 * 178 = 9256; plus 127 and shifted right by 8 that makes 36.
    EXPECT_EQ (expected.getRed(), (0x34 * 0xb2 + 127) >> 8);
    EXPECT_EQ (expected.getAlpha(), 0xb2);
    EXPECT_TRUE (samePixel (rawPixel (result.image, 0, 0), expected));
    EXPECT_EQ (rawPixel (result.image, 1, 0).getAlpha(), 0);
    EXPECT_EQ (rawPixel (result.image, 0, 1).getAlpha(), 0);
    for (const auto& [x, y] : { std::pair (99, 199), { 100, 199 }, { 99, 200 }, { 100, 200 } })
        EXPECT_TRUE (samePixel (rawPixel (result.image, x, y), expected)) << x << "," << y;
    EXPECT_EQ (opaqueCount (result.image, { 90, 190, 20, 20 }), 4);
    EXPECT_TRUE (samePixel (GalaxyPointLayer::premultipliedPixel (0xff123456), juce::PixelARGB (0xff, 0x12, 0x34, 0x56)))
        << "an opaque colour is written as it is";
}

TEST (GalaxyPointLayer, AllDimmedGridBinIsGreyWithGaps)
{
    Scene scene;
    scene.gridView = true;
    scene.gridSize = 1000; // 1.16 px cells: bins
    // The width of a 6 px bin in world units, so the second point falls into the bin right beside
    // the first.
    const double bw = 6.0 / 1160.0;
    scene.add (0.5f, 0.5f, 0xff3498db, true);
    scene.add ((float) (0.5 + bw), 0.5f, 0xff3498db, true);
    bool binned = false;
    const auto result = scene.render (binned);
    ASSERT_TRUE (binned);

    const auto grey = GalaxyPointLayer::premultipliedPixel (0x14555555);
    // 0x55 * 0x14 is 85 * 20 = 1700; plus 127 and shifted right by 8 that makes 7.
    EXPECT_EQ (grey.getRed(), 7);
    const int sy = juce::roundToInt (20.0f + 0.5f * 760.0f);
    std::vector<int> filled;
    for (int x = 560; x < 640; ++x)
        if (rawPixel (result.image, x, sy).getAlpha() != 0)
        {
            EXPECT_TRUE (samePixel (rawPixel (result.image, x, sy), grey));
            filled.push_back (x);
        }
    ASSERT_EQ (filled.size(), 10u) << "two bins of 5 px";
    EXPECT_EQ (filled[4] + 2, filled[5]) << "one empty column between the bins";
    int rows = 0;
    for (int y = sy - 10; y < sy + 10; ++y)
        rows += rawPixel (result.image, filled[0], y).getAlpha() != 0 ? 1 : 0;
    EXPECT_EQ (rows, 5);
}

// Under a panel that covers the top of the view, a bin lies where its points are drawn.
TEST (GalaxyPointLayer, BinsSitOnTheirPointsBelowATopPanel)
{
    Scene scene;
    scene.gridView = true;
    scene.gridSize = 1000; // bins
    scene.view.topInset = 30.0f;
    scene.add (0.5f, 0.5f, 0xff3498db, true);
    bool binned = false;
    const auto result = scene.render (binned);
    ASSERT_TRUE (binned);

    const auto at = scene.view.worldToScreen ({ 0.5f, 0.5f }).roundToInt();
    // Starts as an inverted range, so a bin that was never drawn fails the first assertion instead
    // of passing the later ones.
    int top = result.image.getHeight(), bottom = -1;
    for (int y = 0; y < result.image.getHeight(); ++y)
        if (rawPixel (result.image, at.x, y).getAlpha() != 0)
        {
            top = std::min (top, y);
            bottom = std::max (bottom, y);
        }
    ASSERT_GE (bottom, top) << "the bin is drawn";
    EXPECT_LE (top, at.y + 1);
    EXPECT_GE (bottom, at.y - 1) << "rows " << top << " to " << bottom << ", the point at " << at.y;
    EXPECT_LE (bottom - top, 6);
}

TEST (GalaxyPointLayer, GridCellsOfThreePixelsAreBinned)
{
    // The inner width is 340 - 40 = 300 px, so 100 cells are 3 px wide at the first zoom and 3.01
    // px at the second.
    for (const auto& [zoom, binnedExpected] : { std::pair (1.0f, true), { 3.01f / 3.0f, false } })
    {
        Scene scene;
        scene.gridView = true;
        scene.view = { 340, 340, zoom, {} };
        scene.add (0.5f, 0.5f);
        // Starts with the opposite mode, so the check passes only if render() really sets the
        // flag.
        bool binned = ! binnedExpected;
        scene.render (binned);
        EXPECT_EQ (binned, binnedExpected) << zoom;
    }
}

TEST (GalaxyPointLayer, SelectionMarkerOnlyWithoutSimilarityHighlight)
{
    Scene scene;
    scene.add (0.5f, 0.5f, 0xff3498db);
    scene.selected = 1;
    // The screen position of (0.5, 0.5): the 20 px margin plus half of 1160 and half of 760.
    const int cx = 20 + 580, cy = 20 + 380;
    bool binned = false;
    auto result = scene.render (binned);
    EXPECT_TRUE (samePixel (rawPixel (result.image, cx, cy), juce::PixelARGB (0xff, 0x34, 0x98, 0xdb))) << "the point in its own colour";
    EXPECT_EQ (rawPixel (result.image, cx + 5, cy).getNativeARGB(), 0xffffffffu) << "inside the white ring";

    scene.similarActive = true;
    result = scene.render (binned);
    EXPECT_EQ (rawPixel (result.image, cx + 5, cy).getAlpha(), 0);
    EXPECT_EQ (rawPixel (result.image, cx, cy).getAlpha(), 0xb2) << "only the dot";
}

TEST (GalaxyPointLayer, NarrowComponentCollapsesTheVisibleRectangle)
{
    Scene scene;
    // A width of 40 minus two margins of 20 leaves no inner width to map cells onto, so the
    // visible range falls back to cell 0.
    scene.view = { 40, 300, 1.0f, {} };
    scene.add (0.0f, 0.0f);
    scene.add (0.5f, 0.5f);
    bool binned = false;
    const auto result = scene.render (binned);
    EXPECT_EQ (result.image.getWidth(), 40);
    EXPECT_EQ (result.drawnEstimate, 1) << "only the origin's cell";
}
