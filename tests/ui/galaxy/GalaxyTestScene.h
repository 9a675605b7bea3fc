#pragma once

#include "ui/galaxy/GalaxyRenderer.h"

// Small helpers of the galaxy tests: one file at a layout (and the same grid)
// position, and the renderer painted into an image of its size.
namespace galaxytest
{
inline GalaxyPointData point (juce::int64 id, float x, float y, int category = -1)
{
    GalaxyPointData p;
    p.fileId = id;
    p.x = p.gridX = x;
    p.y = p.gridY = y;
    p.category = category;
    return p;
}

inline juce::Image paintInto (GalaxyRenderer& r)
{
    juce::Image image (juce::Image::ARGB, r.getWidth(), r.getHeight(), true);
    juce::Graphics g (image);
    r.paint (g);
    return image;
}
} // namespace galaxytest
