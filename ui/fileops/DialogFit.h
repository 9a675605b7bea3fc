#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillo::ui
{
// A window-covering dialog laid out for 940 x 700: drawn at least at scale 1 and at most
// at the window's UI scale, its bounds always covering the w x h window.
struct DialogFit
{
    float scale = 1.0f;
    juce::Rectangle<int> bounds;
};
DialogFit fitCoveringDialog (int w, int h, float uiScale);
} // namespace quillo::ui
