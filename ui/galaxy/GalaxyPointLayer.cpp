/*
 * Turns the stacks or points in view into a fresh image and picks the level of detail on the way.
 * The view's world range becomes a block of spatial-grid cells; their entry count, or the
 * on-screen cell size, decides between shapes drawn through Graphics and pixels written directly.
 * The grid's integers are read as stack indices in the galaxy view and as point indices in the
 * grid view, so the grid passed in must match the view flag. Marker discs go on last, over the
 * finished points. The chosen level goes back through the flag and feeds the next call.
 */
#include "ui/galaxy/GalaxyPointLayer.h"

#include "ui/galaxy/GalaxyColours.h"
#include "ui/galaxy/GalaxySpatialIndex.h"

#include <cmath>

namespace GalaxyPointLayer
{
namespace
{
// Entry counts at which the galaxy view changes level: pixels start above 6000 and stay until the
// count is 4000 or less, so a small pan near one limit does not flip the look back and forth.
constexpr int dotsToPixelsAbove = 6000;
constexpr int pixelsStayAbove = 4000;
constexpr int capAbove = 18000;
constexpr int maxBinsPerAxis = 500;

// total includes dimmed points and categoryCounts leaves them out, so a bin can be occupied
// without a live category.
struct Bin
{
    int total = 0;
    std::array<int, 9> categoryCounts {};
};

juce::Point<float> positionOf (const GalaxyPointData& p, bool gridView)
{
    return gridView ? juce::Point<float> (p.gridX, p.gridY) : juce::Point<float> (p.x, p.y);
}

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
}

// Writes premultiplied pixels straight into an ARGB image, replacing what is there instead of
// blending. It holds the bitmap data for its whole lifetime, so its scope should end before a
// Graphics draws on the same image.
class PixelWriter
{
public:
    explicit PixelWriter (juce::Image& image) : data (image, juce::Image::BitmapData::readWrite), w (image.getWidth()), h (image.getHeight()) {}

    void set (int x, int y, juce::PixelARGB value)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)) = value;
    }

    void fill (int x0, int y0, int x1, int y1, juce::PixelARGB value)
    {
        for (int y = juce::jmax (0, y0); y < juce::jmin (h, y1); ++y)
            for (int x = juce::jmax (0, x0); x < juce::jmin (w, x1); ++x)
                *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y)) = value;
    }

private:
    juce::Image::BitmapData data;
    int w, h;
};

// Averages the category colours, weighted by their share of the undimmed points: three points with
// red 200 and one with red 100 give 175. Without an undimmed point it returns a faint grey, which
// also avoids a division by zero.
juce::uint32 binColour (const Bin& bin, const std::array<juce::uint32, 9>& colours)
{
    int live = 0;
    for (const int c : bin.categoryCounts)
        live += c;
    if (live == 0)
        return 0x14555555;
    double r = 0.0, g = 0.0, b = 0.0;
    for (size_t i = 0; i < 9; ++i)
    {
        const double share = (double) bin.categoryCounts[i] / (double) live;
        const juce::Colour c (colours[i]);
        r += share * c.getRed() / 255.0;
        g += share * c.getGreen() / 255.0;
        b += share * c.getBlue() / 255.0;
    }
    auto byte = [] (double v) { return v <= 0.0 ? 0u : v >= 1.0 ? 255u : (juce::uint32) std::lround (v * 255.0); };
    return 0xb2000000u | (byte (r) << 16) | (byte (g) << 8) | byte (b);
}
} // namespace

juce::PixelARGB premultipliedPixel (juce::uint32 argb)
{
    const juce::uint32 a = argb >> 24;
    // For alpha 178 and channel 200 this is (35600 + 127) >> 8 = 139. Full alpha skips the formula
    // because it would turn 255 into 254.
    auto channel = [a] (juce::uint32 c) { return (juce::uint8) (a == 255 ? c : (c * a + 127) >> 8); };
    return juce::PixelARGB ((juce::uint8) a, channel ((argb >> 16) & 0xff), channel ((argb >> 8) & 0xff), channel (argb & 0xff));
}

Result render (const Input& in, bool& useBinnedLayer)
{
    const auto& view = in.view;
    const int W = view.width, H = view.height;
    Result result;
    // An image needs at least one pixel each way, so a view of size zero still gets a valid one.
    // It starts transparent.
    result.image = juce::Image (juce::Image::ARGB, juce::jmax (1, W), juce::jmax (1, H), true);

    const auto vmin = view.visibleMin(), vmax = view.visibleMax();
    auto inView = [&] (juce::Point<float> p) { return p.x >= vmin.x && p.x <= vmax.x && p.y >= vmin.y && p.y <= vmax.y; };

    // The range is cut to world 0 to 1 before it becomes cell numbers. Cells at the border can
    // reach beyond the view, so their entries are still tested with inView.
    const int cx0 = GalaxySpatialIndex::clampedCell (juce::jmax (vmin.x, 0.0f)), cx1 = GalaxySpatialIndex::clampedCell (juce::jmin (vmax.x, 1.0f));
    const int cy0 = GalaxySpatialIndex::clampedCell (juce::jmax (vmin.y, 0.0f)), cy1 = GalaxySpatialIndex::clampedCell (juce::jmin (vmax.y, 1.0f));
    const bool rangeEmpty = in.spatialGrid.size() != (size_t) GalaxySpatialIndex::cellCount || cx1 < cx0 || cy1 < cy0;
    auto forEachCell = [&] (auto&& visit)
    {
        if (rangeEmpty)
            return;
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                visit (in.spatialGrid[(size_t) (cy * GalaxySpatialIndex::cellsPerSide + cx)]);
    };

    long long n = 0;
    forEachCell ([&] (const std::vector<int>& cell) { n += (long long) cell.size(); });
    const long long cells = rangeEmpty ? 0 : (long long) (cx1 - cx0 + 1) * (cy1 - cy0 + 1);
    long long cap = 0; // 0: uncapped
    if (n > capAbove && cells > 0)
    {
        // Shares the budget evenly over the cells in view: 20000 entries in 40 cells give a cap of
        // 450 per cell and an estimate of 18000. The lower limit of 1 matters because 0 means
        // uncapped.
        cap = juce::jmax (1LL, capAbove / cells);
        n = juce::jmin (n, cells * cap);
    }
    result.drawnEstimate = (int) n;

    float dotDiameter = 0.0f;
    juce::Point<float> rectSize;
    if (in.gridView)
    {
        const juce::Point<float> cellPx = in.gridSize < 1 ? juce::Point<float>()
                                                          : juce::Point<float> (view.zoom / (float) in.gridSize * view.innerWidth(),
                                                                                view.zoom / (float) in.gridSize * view.innerHeight());
        // The grid view chooses by cell size alone and ignores the incoming flag: bins take over
        // once the longer side of a cell is 3 pixels or less. A gridSize below 1 gives a zero cell
        // and therefore bins as well.
        useBinnedLayer = juce::jmax (cellPx.x, cellPx.y) <= 3.0f;
        rectSize = { juce::jmax (2.0f, 0.88f * cellPx.x), juce::jmax (2.0f, 0.88f * cellPx.y) };
        dotDiameter = juce::jmax (2.0f, 0.88f * juce::jmax (cellPx.x, cellPx.y));
    }
    else
    {
        useBinnedLayer = useBinnedLayer ? n > pixelsStayAbove : n > dotsToPixelsAbove;
        // Dots shrink from 6 pixels at zoom 1 or less towards 4; zoom 4 gives 4.5.
        dotDiameter = 2.0f / juce::jmax (view.zoom, 1.0f) + 4.0f;
    }

    auto stackRepresentative = [&] (int stackIndex) -> const GalaxyPointData*
    {
        if (! isValidIndex (stackIndex, in.stacks.size()))
            return nullptr;
        const auto& s = in.stacks[(size_t) stackIndex];
        // A stack is coloured by its first visible member, or by its top member when it has no
        // visible one.
        const int rep = s.firstVisibleMember >= 0 ? s.firstVisibleMember : s.topMember;
        if (! isValidIndex (rep, in.points.size()) || ! inView ({ s.x, s.y }))
            return nullptr;
        return &in.points[(size_t) rep];
    };
    auto stackColour = [] (const GalaxyStack& s, const GalaxyPointData& rep)
    { return GalaxyColours::withAlpha (rep.colour, s.visibleCount > 0 ? 0xb2 : 0x14).getARGB(); };

    {
        // The enclosing block ends this Graphics before a PixelWriter opens the same image.
        juce::Graphics g (result.image);
        if (! in.gridView && ! useBinnedLayer)
        {
            forEachCell ([&] (const std::vector<int>& cell)
            {
                for (const int si : cell)
                    if (const auto* rep = stackRepresentative (si))
                    {
                        const auto& s = in.stacks[(size_t) si];
                        fillDisc (g, view.worldToScreen ({ s.x, s.y }), dotDiameter, juce::Colour (stackColour (s, *rep)));
                    }
            });
        }
        else if (in.gridView && ! useBinnedLayer)
        {
            forEachCell ([&] (const std::vector<int>& cell)
            {
                for (const int pi : cell)
                {
                    if (! isValidIndex (pi, in.points.size()))
                        continue;
                    const auto& p = in.points[(size_t) pi];
                    const juce::Point<float> world (p.gridX, p.gridY);
                    if (! inView (world))
                        continue;
                    const auto c = view.worldToScreen (world);
                    g.setColour (GalaxyColours::withAlpha (p.colour, p.dimmed ? 0x14 : 0xb2));
                    g.fillRect (c.x - rectSize.x / 2.0f, c.y - rectSize.y / 2.0f, rectSize.x, rectSize.y);
                }
            });
        }
    }

    if (! in.gridView && useBinnedLayer)
    {
        PixelWriter pixels (result.image);
        forEachCell ([&] (const std::vector<int>& cell)
        {
            long long live = 0, dead = 0;
            for (const int si : cell)
            {
                const auto* rep = stackRepresentative (si);
                if (rep == nullptr)
                    continue;
                const auto& s = in.stacks[(size_t) si];
                if (cap > 0)
                {
                    // A live stack over the cap ends the cell, while a dimmed one over its cap is
                    // just skipped, so live stacks that come later in the cell still get their
                    // share.
                    if (s.visibleCount > 0 && live++ >= cap)
                        break;
                    if (s.visibleCount <= 0 && dead++ >= cap)
                        continue;
                }
                const auto value = premultipliedPixel (stackColour (s, *rep));
                const auto screen = view.worldToScreen ({ s.x, s.y });
                const int px = (int) screen.x, py = (int) screen.y;
                pixels.set (px - 1, py - 1, value);
                pixels.set (px, py - 1, value);
                pixels.set (px - 1, py, value);
                pixels.set (px, py, value);
            }
        });
    }
    else if (in.gridView && useBinnedLayer)
    {
        const float iw = view.innerWidth(), ih = view.innerHeight();
        // A bin is about 6 pixels wide, expressed in world units: at zoom 1 and an inner width of
        // 600 that is 0.01.
        double bw = juce::jmax (0.000001, 6.0 / ((double) view.zoom * iw));
        double bh = juce::jmax (0.000001, 6.0 / ((double) view.zoom * ih));
        // Bins are numbered from world zero, not from the view's edge, so panning does not move
        // points between bins of the same size. For lo 0.125, hi 0.875 and size 0.1, first is 1
        // and count is 8. When more than 500 bins would be needed the size grows and first is
        // worked out again: 1000 bins become 500 of double width.
        auto axis = [] (double lo, double hi, double& size, long long& first, long long& count)
        {
            first = (long long) std::floor (lo / size);
            const long long span = (long long) std::floor (hi / size) - first;
            count = span + 1;
            if (span >= maxBinsPerAxis)
            {
                size = size * (double) (span + 1) / (double) maxBinsPerAxis;
                count = maxBinsPerAxis;
                first = (long long) std::floor (lo / size);
            }
        };
        long long bx0 = 0, by0 = 0, countX = 1, countY = 1;
        axis (vmin.x, vmax.x, bw, bx0, countX);
        axis (vmin.y, vmax.y, bh, by0, countY);
        countX = juce::jlimit (1LL, (long long) maxBinsPerAxis, countX);
        countY = juce::jlimit (1LL, (long long) maxBinsPerAxis, countY);
        std::vector<Bin> bins ((size_t) (countX * countY));
        forEachCell ([&] (const std::vector<int>& cell)
        {
            for (const int pi : cell)
            {
                if (! isValidIndex (pi, in.points.size()))
                    continue;
                const auto& p = in.points[(size_t) pi];
                if (! inView ({ p.gridX, p.gridY }))
                    continue;
                // After widening, a point at the far edge can fall one bin past count, so the
                // index is clamped.
                const auto ix = juce::jlimit (0LL, countX - 1, (long long) std::floor (p.gridX / bw) - bx0);
                const auto iy = juce::jlimit (0LL, countY - 1, (long long) std::floor (p.gridY / bh) - by0);
                auto& bin = bins[(size_t) (iy * countX + ix)];
                ++bin.total;
                if (! p.dimmed)
                    ++bin.categoryCounts[(size_t) juce::jlimit (0, 8, p.category)];
            }
        });

        // Rounded to whole pixels so that the bins of one image are drawn at the same size.
        const long long bwPx = juce::jmax (1L, std::lround ((double) view.zoom * bw * iw));
        const long long bhPx = juce::jmax (1L, std::lround ((double) view.zoom * bh * ih));
        // The origin on the mapping the points use, below whatever covers the view's top.
        const long long x0 = std::lround (((double) bx0 * bw - view.pan.x) * view.zoom * iw + GalaxyViewTransform::margin);
        const long long y0 = std::lround (((double) by0 * bh - view.pan.y) * view.zoom * ih + view.innerTop());
        PixelWriter pixels (result.image);
        for (long long iy = 0; iy < countY; ++iy)
            for (long long ix = 0; ix < countX; ++ix)
            {
                const auto& bin = bins[(size_t) (iy * countX + ix)];
                if (bin.total <= 0)
                    continue;
                const auto value = premultipliedPixel (binColour (bin, in.categoryColours));
                // Starting one pixel in leaves a gap between bins: a 6 pixel bin paints 5.
                const auto left = juce::jmax (0LL, x0 + ix * bwPx + 1), right = juce::jmin ((long long) W, x0 + (ix + 1) * bwPx);
                const auto top = juce::jmax (0LL, y0 + iy * bhPx + 1), bottom = juce::jmin ((long long) H, y0 + (iy + 1) * bhPx);
                if (left < right && top < bottom)
                    pixels.fill ((int) left, (int) top, (int) right, (int) bottom, value);
            }
    }

    juce::Graphics g (result.image);
    auto pointOf = [&] (juce::int64 id) -> const GalaxyPointData*
    {
        const auto it = in.fileIndex.find (id);
        return it != in.fileIndex.end() && isValidIndex (it->second, in.points.size()) ? &in.points[(size_t) it->second] : nullptr;
    };
    if (! in.similarActive)
    {
        if (in.selectedFileId >= 0)
            if (const auto* p = pointOf (in.selectedFileId))
            {
                const float d = useBinnedLayer ? 4.0f : dotDiameter;
                const auto c = view.worldToScreen (positionOf (*p, in.gridView));
                // For d 6 the white disc is 14 pixels wide and the coloured one 6, which leaves a
                // white ring 4 pixels thick.
                fillDisc (g, c, 2.0f * d + 2.0f, juce::Colours::white);
                fillDisc (g, c, d, juce::Colour (p->colour));
            }
    }
    else
    {
        const float m = useBinnedLayer ? 6.0f : juce::jmax (6.0f, 1.5f * dotDiameter);
        for (const auto id : in.similarIds)
        {
            // The source is drawn after the loop so that it lies on top of the others.
            if (id == in.similarSourceId)
                continue;
            const auto* p = pointOf (id);
            if (p == nullptr)
                continue;
            const auto c = view.worldToScreen (positionOf (*p, in.gridView));
            if (c.x < -10.0f || c.x > (float) W + 10.0f || c.y < -10.0f || c.y > (float) H + 10.0f)
                continue;
            fillDisc (g, c, 2.0f * m, GalaxyColours::withAlpha (p->colour, 0x40));
            fillDisc (g, c, m, GalaxyColours::withAlpha (p->colour, 0xf2));
        }
        if (const auto* p = pointOf (in.similarSourceId))
        {
            // For m 9 the discs are 27, 15.5 and 10.8 pixels wide, drawn largest first so that the
            // smaller ones stay visible.
            const float r = 1.5f * m;
            const auto c = view.worldToScreen (positionOf (*p, in.gridView));
            fillDisc (g, c, 2.0f * r, juce::Colours::white.withAlpha ((juce::uint8) 0x66));
            fillDisc (g, c, r + 2.0f, juce::Colours::white);
            fillDisc (g, c, 0.8f * r, juce::Colour (p->colour));
        }
    }
    return result;
}
} // namespace GalaxyPointLayer
