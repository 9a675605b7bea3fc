#include "ui/toolkit/FeatureIcons.h"

namespace FeatureIcons
{
void paintMagnifier (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour line, juce::Colour fill)
{
    const float side = std::min (area.getWidth(), area.getHeight());
    if (side <= 0.0f)
        return;
    const float unit = side / 24.0f;
    const auto origin = area.getCentre() - juce::Point<float> (side / 2.0f, side / 2.0f);
    auto at = [&] (float x, float y) { return origin + juce::Point<float> (x * unit, y * unit); };

    const auto centre = at (10.0f, 10.0f);
    const float radius = 6.5f * unit;
    const juce::Rectangle<float> lens (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    if (fill.getAlpha() != 0)
    {
        g.setColour (fill);
        g.fillEllipse (lens);
    }
    const float stroke = std::max (1.0f, 2.0f * unit);
    g.setColour (line);
    g.drawEllipse (lens, stroke);
    g.drawLine (juce::Line<float> (at (14.8f, 14.8f), at (20.5f, 20.5f)), stroke);
}
} // namespace FeatureIcons
