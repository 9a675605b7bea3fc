#pragma once

#include <juce_graphics/juce_graphics.h>

// The galaxy's mapping between world units and component pixels: the world at
// `pan` sits at the inner area's top-left corner (a 20 px margin on every side,
// inside what the panels over the top and bottom edges cover),
// and at zoom 1 the unit square fills the inner area, each axis scaled on its
// own. A value; any thread.
struct GalaxyViewTransform
{
    static constexpr float margin = 20.0f;
    static constexpr float minZoom = 0.5f;
    static constexpr float maxZoom = 200.0f;

    int width = 0;
    int height = 0;
    float zoom = 1.0f;
    juce::Point<float> pan;
    // Pixels inside the margins that panels and controls over the view cover.
    float topInset = 0.0f;
    float bottomInset = 0.0f;
    float rightInset = 0.0f;

    float innerWidth() const { return (float) width - 2.0f * margin - rightInset; }
    float innerHeight() const { return (float) height - 2.0f * margin - topInset - bottomInset; }
    float innerTop() const { return margin + topInset; }
    bool innerUsable() const { return innerWidth() > 0.0f && innerHeight() > 0.0f; }

    juce::Point<float> worldToScreen (juce::Point<float> world) const;
    // (0, 0) when the inner area is not usable or the zoom is not positive.
    juce::Point<float> screenToWorld (juce::Point<float> screen) const;

    // The world coordinates of the component's edges; both corners (0, 0) when
    // the inner area is not usable or the zoom is not positive.
    juce::Rectangle<float> visibleWorld() const;
    juce::Point<float> visibleMin() const;
    juce::Point<float> visibleMax() const;

    // The pan that keeps the world point under `screen` in place at the new zoom
    // (clamped to minZoom..maxZoom); the pan stays when the inner area is not usable.
    void zoomAbout (juce::Point<float> screen, float newZoom);

    // The pan after dragging the map by delta pixels from startPan; the pan stays
    // when the inner area is not usable.
    void dragFrom (juce::Point<float> startPan, juce::Point<float> delta);
};
