/*
 * Finds where each category's points gather and turns those places into named, coloured labels.
 * compute groups the usable points by category or drum kind, then picks a method by zoom: below 3,
 * densestRegion gives a group at most one label; from 3 on, clustersAlongX can give it several.
 * Both copy a prototype holding name and colour, and fill in position and count. place then
 * projects the results to the screen, and draw paints them.
 */
#include "ui/galaxy/GalaxyCategoryLabels.h"

#include "ui/galaxy/GalaxyColours.h"
#include "ui/galaxy/GalaxyLegendItems.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace GalaxyCategoryLabels
{
namespace
{
struct PointRef
{
    float x, y;
};

// The list must not be empty, since its size is the divisor; the callers check that first. Summing
// in double keeps precision over many points.
juce::Point<float> meanOf (const std::vector<PointRef>& refs)
{
    double sx = 0.0, sy = 0.0;
    for (const auto& r : refs)
    {
        sx += r.x;
        sy += r.y;
    }
    return { (float) (sx / (double) refs.size()), (float) (sy / (double) refs.size()) };
}

// Splits a group wherever neighbours sorted by x lie further apart than the gap. Height plays no
// part, so points above one another share a cluster. The gap shrinks with zoom, 0.01 at zoom 4, so
// closer views separate finer clusters.
void clustersAlongX (std::vector<PointRef> refs, float zoom, int minCount, const GalaxyCategoryLabel& proto,
                     std::vector<GalaxyCategoryLabel>& out)
{
    std::sort (refs.begin(), refs.end(), [] (const PointRef& a, const PointRef& b) { return a.x < b.x; });
    const float gap = 0.04f / zoom;
    std::vector<PointRef> cluster;
    auto flush = [&]
    {
        if ((int) cluster.size() >= minCount)
        {
            auto label = proto;
            label.position = meanOf (cluster);
            label.count = (int) cluster.size();
            out.push_back (label);
        }
        cluster.clear();
    };
    for (const auto& r : refs)
    {
        // The distance is taken to the last point added, not to the cluster's start, so a chain of
        // close points can grow wide.
        if (! cluster.empty() && r.x - cluster.back().x > gap)
            flush();
        cluster.push_back (r);
    }
    // The last cluster has no gap after it and has to be flushed by hand.
    flush();
}

// Divides the group's bounding box into 12 x 12 cells, finds the fullest one and puts the label at
// the mean of the points in and around it.
void densestRegion (const std::vector<PointRef>& refs, const GalaxyCategoryLabel& proto, std::vector<GalaxyCategoryLabel>& out)
{
    float minX = 1.0f, minY = 1.0f, maxX = 0.0f, maxY = 0.0f;
    for (const auto& r : refs)
    {
        minX = std::min (minX, r.x);
        minY = std::min (minY, r.y);
        maxX = std::max (maxX, r.x);
        maxY = std::max (maxY, r.y);
    }
    const float w = maxX - minX, h = maxY - minY;
    auto label = proto;
    // The count stays that of the whole group, not of the dense part; it later decides rank and
    // font size.
    label.count = (int) refs.size();
    // A nearly flat box would make the cell division meaningless or divide by zero, so the plain
    // mean serves instead.
    if (w < 0.001f || h < 0.001f)
    {
        label.position = meanOf (refs);
        out.push_back (label);
        return;
    }

    std::array<int, 144> counts {};
    // A point on the upper edge computes to 12 and is clamped into the last cell, 11.
    auto cellOf = [] (float v, float lo, float extent) { return juce::jlimit (0, 11, (int) ((v - lo) / extent * 12.0f)); };
    for (const auto& r : refs)
        ++counts[(size_t) (cellOf (r.y, minY, h) * 12 + cellOf (r.x, minX, w))];
    int best = 0;
    // Strictly greater, so a tie keeps the lower cell index.
    for (int i = 1; i < 144; ++i)
        if (counts[(size_t) i] > counts[(size_t) best])
            best = i;
    // The window is the best cell plus one neighbour on each side. Cell 40 is column 4, row 3, so
    // it spans columns 3 to 5 and rows 2 to 4.
    const int column = best % 12, row = best / 12;
    const float x0 = minX + (float) (column - 1) * w / 12.0f, x1 = minX + (float) (column + 2) * w / 12.0f;
    const float y0 = minY + (float) (row - 1) * h / 12.0f, y1 = minY + (float) (row + 2) * h / 12.0f;
    std::vector<PointRef> inside;
    for (const auto& r : refs)
        if (r.x >= x0 && r.x <= x1 && r.y >= y0 && r.y <= y1)
            inside.push_back (r);
    if (inside.empty())
        return;
    label.position = meanOf (inside);
    out.push_back (label);
}
} // namespace

std::vector<GalaxyCategoryLabel> compute (const std::vector<GalaxyPointData>& points, bool gridView, const GalaxyViewTransform& view,
                                          const std::array<juce::uint32, 9>& categoryColours,
                                          const std::array<juce::uint32, 6>& drumKindColours)
{
    const float zoom = view.zoom;
    auto region = view.visibleWorld();
    const bool regional = zoom >= 2.0f;
    // A tenth is added on each side, so a region 0.5 wide becomes 0.6 and points just outside the
    // view still count. Below zoom 2 the region is not applied.
    region = region.expanded (region.getWidth() * 0.1f, region.getHeight() * 0.1f);

    std::map<int, std::vector<PointRef>> groups;
    for (const auto& p : points)
    {
        if (p.dimmed)
            continue;
        const float x = gridView ? p.gridX : p.x, y = gridView ? p.gridY : p.y;
        if (! std::isfinite (x) || ! std::isfinite (y))
            continue; // a position that is not a number has no place to label
        if (regional && ! (x >= region.getX() && x <= region.getRight() && y >= region.getY() && y <= region.getBottom()))
            continue;
        // Categories from 1 up are their own key, while category 0 is split by drum kind from 100
        // up: kind 3 becomes 103. Points without a usable category or kind keep -1 and are left
        // out.
        int key = -1;
        if (p.category >= 1)
            key = p.category;
        else if (p.category == 0 && p.drumKind >= 0)
            key = 100 + p.drumKind;
        if (key >= 0)
            groups[key].push_back ({ x, y });
    }

    // Deeper zoom asks for more points per label: 4 at zoom 3, 15 at zoom 10. Below 3 it is a flat
    // 5.
    const int minCount = zoom < 3.0f ? 5 : (int) (1.5f * zoom);
    std::vector<GalaxyCategoryLabel> labels;
    for (const auto& [key, refs] : groups)
    {
        if ((int) refs.size() < minCount)
            continue;
        GalaxyCategoryLabel proto;
        // These ranges also guard the table lookups below; a group with any other key gets no
        // label.
        if (key >= 1 && key <= 8)
        {
            proto.name = LEGEND_ITEMS[(size_t) key].name;
            proto.colour = categoryColours[(size_t) key];
        }
        else if (key >= 100 && key <= 105)
        {
            proto.name = DRUM_SUB_ITEMS[(size_t) (key - 100)].name;
            proto.colour = drumKindColours[(size_t) (key - 100)];
        }
        else
            continue;

        if (zoom >= 3.0f)
            clustersAlongX (refs, zoom, minCount, proto, labels);
        else
            densestRegion (refs, proto, labels);
    }

    // Above ten, the largest counts win and equal ones keep their key order. Ten or fewer stay in
    // key order, unsorted.
    if (labels.size() > 10)
    {
        std::stable_sort (labels.begin(), labels.end(), [] (const auto& a, const auto& b) { return a.count > b.count; });
        labels.resize (10);
    }
    return labels;
}

std::vector<ScreenLabel> place (const std::vector<GalaxyCategoryLabel>& labels, const GalaxyViewTransform& view)
{
    std::vector<ScreenLabel> kept;
    for (const auto& label : labels)
    {
        const auto s = view.worldToScreen (label.position);
        if (s.x < -50.0f || s.x > (float) view.width + 50.0f || s.y < -20.0f || s.y > (float) view.height + 20.0f)
            continue;
        // The size grows by 1 for every 300 points: 600 points give 14, and 2400 or more give 20.
        kept.push_back ({ s.x, s.y, juce::jlimit (12.0f, 20.0f, (float) label.count / 300.0f + 12.0f), label.name, label.colour });
    }
    // In a close pair the later label moves, so three labels all at y 100 end at 100, 122 and 144.
    for (size_t i = 0; i < kept.size(); ++i)
        for (size_t j = i + 1; j < kept.size(); ++j)
            if (std::abs (kept[i].x - kept[j].x) < 60.0f && std::abs (kept[i].y - kept[j].y) < 20.0f)
                kept[j].y += 22.0f;
    return kept;
}

void draw (juce::Graphics& g, const std::vector<ScreenLabel>& labels, float alpha)
{
    if (labels.empty() || alpha < 0.01f)
        return;
    // Even at full alpha the text stays slightly see-through: 0.8 gives the byte 204.
    const auto a = GalaxyColours::alphaByte (0.8f * alpha);
    const auto outline = GalaxyColours::withAlpha (0xff333333, a);
    for (const auto& label : labels)
    {
        const auto font = quillo::ui::uiFont (label.fontSize, juce::Font::bold);
        g.setFont (font);
        const float tw = font.getStringWidthFloat (label.text);
        const juce::Rectangle<int> box ((int) (label.x - tw / 2.0f), (int) (label.y - label.fontSize / 2.0f), (int) (tw + 4.0f),
                                        (int) (label.fontSize + 4.0f));
        g.setColour (outline);
        // Eight copies shifted by one pixel form the outline; the coloured text must follow to lie
        // on top.
        for (const auto& [dx, dy] : { std::pair (-1, -1), { -1, 0 }, { -1, 1 }, { 0, -1 }, { 0, 1 }, { 1, -1 }, { 1, 0 }, { 1, 1 } })
            g.drawText (label.text, box.translated (dx, dy), juce::Justification::centred, true);
        g.setColour (GalaxyColours::withAlpha (label.colour, a));
        g.drawText (label.text, box, juce::Justification::centred, true);
    }
}
} // namespace GalaxyCategoryLabels
