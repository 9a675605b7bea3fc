/*
 * Converts between world units and component pixels, and moves the view by rewriting pan and zoom.
 * The inverse conversions divide by zoom times the inner size, so they return early when either is
 * not positive, while worldToScreen only multiplies and needs no such check.
 */
#include "ui/galaxy/GalaxyViewTransform.h"

juce::Point<float> GalaxyViewTransform::worldToScreen (juce::Point<float> world) const
{
    return { margin + (world.x - pan.x) * zoom * innerWidth(), innerTop() + (world.y - pan.y) * zoom * innerHeight() };
}

juce::Point<float> GalaxyViewTransform::screenToWorld (juce::Point<float> screen) const
{
    if (! innerUsable() || ! (zoom > 0.0f))
        return {};
    return { pan.x + (screen.x - margin) / (innerWidth() * zoom), pan.y + (screen.y - innerTop()) / (innerHeight() * zoom) };
}

juce::Point<float> GalaxyViewTransform::visibleMin() const
{
    if (! innerUsable() || ! (zoom > 0.0f))
        return {};
    return pan + juce::Point<float> (-margin / (zoom * innerWidth()), -innerTop() / (zoom * innerHeight()));
}

juce::Point<float> GalaxyViewTransform::visibleMax() const
{
    if (! innerUsable() || ! (zoom > 0.0f))
        return {};
    return pan + juce::Point<float> (((float) width - margin) / (zoom * innerWidth()), ((float) height - innerTop()) / (zoom * innerHeight()));
}

juce::Rectangle<float> GalaxyViewTransform::visibleWorld() const
{
    return juce::Rectangle<float>::leftTopRightBottom (visibleMin().x, visibleMin().y, visibleMax().x, visibleMax().y);
}

void GalaxyViewTransform::zoomAbout (juce::Point<float> screen, float newZoom)
{
    // Must be read before zoom changes, since it depends on the old zoom and pan. With an inner
    // width of 400, x = 220 and pan 0 at zoom 1 is world 0.5; at zoom 2 the pan becomes 0.5 - 200
    // / 800 = 0.25.
    const auto world = screenToWorld (screen);
    zoom = juce::jlimit (minZoom, maxZoom, newZoom);
    if (! innerUsable())
        return;
    pan = { world.x - (screen.x - margin) / (innerWidth() * zoom), world.y - (screen.y - innerTop()) / (innerHeight() * zoom) };
}

void GalaxyViewTransform::dragFrom (juce::Point<float> startPan, juce::Point<float> delta)
{
    if (! innerUsable() || ! (zoom > 0.0f))
        return;
    // Dragging right lowers the pan. The delta counts from startPan, not from the current pan, so
    // repeated calls during one drag do not add up.
    pan = { startPan.x - delta.x / (innerWidth() * zoom), startPan.y - delta.y / (innerHeight() * zoom) };
}
