/*
 * Builds small icons from fixed coordinates and scales them to the area passed in. The two
 * painters map their points through a centred square and so keep their proportions, with stroke
 * widths scaled by the same factor. The bolt instead stretches with its rectangle and is returned
 * as a path for the caller to fill.
 */
#include "ui/toolkit/FeatureIcons.h"

namespace FeatureIcons
{
namespace
{
// Maps design units of a D-unit square centred in the area.
struct DesignSquare
{
    // The shorter side sets the scale and the spare room is split evenly: 48 by 24 at 24 units
    // gives scale 1, with 12 pixels free on the left and right.
    DesignSquare (juce::Rectangle<float> r, float units)
        : scale (std::min (r.getWidth(), r.getHeight()) / units),
          ox (r.getX() + (r.getWidth() - units * scale) / 2.0f),
          oy (r.getY() + (r.getHeight() - units * scale) / 2.0f)
    {
    }

    juce::Point<float> at (float u, float v) const { return { ox + u * scale, oy + v * scale }; }

    // scale must stay declared first: members are initialised in this order, and ox and oy are
    // computed from it.
    float scale, ox, oy;
};

const juce::PathStrokeType roundStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}
} // namespace

void paintMagnifier (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour stroke, juce::Colour fill)
{
    const DesignSquare d (area, 24.0f);
    if (d.scale <= 0.0f)
        return;
    const auto corner = d.at (4.5f, 4.5f);
    // The lens spans 4.5 to 16.5, so its centre is 10.5, where the two strokes of the plus cross.
    const juce::Rectangle<float> lens (corner.x, corner.y, 12.0f * d.scale, 12.0f * d.scale);
    if (fill.getAlpha() != 0)
    {
        g.setColour (fill);
        g.fillEllipse (lens);
    }
    g.setColour (stroke);
    g.drawEllipse (lens, 1.6f * d.scale);

    juce::Path plus;
    plus.startNewSubPath (d.at (10.5f, 7.8f));
    plus.lineTo (d.at (10.5f, 13.2f));
    plus.startNewSubPath (d.at (7.8f, 10.5f));
    plus.lineTo (d.at (13.2f, 10.5f));
    g.strokePath (plus, roundStroke (1.4f * d.scale));

    juce::Path handle;
    // On the diagonal the lens outline passes through about 14.74 (10.5 + 6 * 0.707), so the
    // handle starts right at the rim.
    handle.startNewSubPath (d.at (14.9f, 14.9f));
    handle.lineTo (d.at (18.0f, 18.0f));
    g.strokePath (handle, roundStroke (2.2f * d.scale));
}

void paintFollowRandom (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const DesignSquare d (area, 16.0f);
    if (d.scale <= 0.0f)
        return;
    juce::Path p;
    p.startNewSubPath (d.at (1.5f, 4.5f));
    p.lineTo (d.at (4.0f, 4.5f));
    p.cubicTo (d.at (7.0f, 4.5f), d.at (9.0f, 11.5f), d.at (12.0f, 11.5f));
    p.lineTo (d.at (14.0f, 11.5f));
    // The rising stroke stops short of the falling one where they cross.
    p.startNewSubPath (d.at (1.5f, 11.5f));
    p.lineTo (d.at (4.0f, 11.5f));
    p.cubicTo (d.at (5.4f, 11.5f), d.at (6.4f, 10.0f), d.at (7.2f, 8.6f));
    p.startNewSubPath (d.at (8.8f, 7.4f));
    p.cubicTo (d.at (9.6f, 6.0f), d.at (10.6f, 4.5f), d.at (12.0f, 4.5f));
    p.lineTo (d.at (14.0f, 4.5f));
    p.startNewSubPath (d.at (12.0f, 2.6f));
    p.lineTo (d.at (14.2f, 4.5f));
    p.lineTo (d.at (12.0f, 6.4f));
    p.startNewSubPath (d.at (12.0f, 9.6f));
    p.lineTo (d.at (14.2f, 11.5f));
    p.lineTo (d.at (12.0f, 13.4f));
    g.setColour (colour);
    g.strokePath (p, roundStroke (1.4f * d.scale));
}

juce::Path autoAssign (juce::Rectangle<float> r)
{
    // The bolt sits in an inset box: a 100 by 100 area at the origin leaves 40 by 64 at (30, 18).
    // The points below are fractions of that box.
    const float ix = r.getX() + 0.3f * r.getWidth();
    const float iy = r.getY() + 0.18f * r.getHeight();
    const float iw = std::max (0.0f, r.getWidth() - 0.6f * r.getWidth());
    const float ih = std::max (0.0f, r.getHeight() - 0.36f * r.getHeight());
    auto at = [&] (float fx, float fy) { return juce::Point<float> (ix + fx * iw, iy + fy * ih); };
    juce::Path p;
    p.startNewSubPath (at (0.58f, 0.0f));
    for (auto [fx, fy] : { std::pair { 0.18f, 0.56f }, { 0.46f, 0.56f }, { 0.32f, 1.0f }, { 0.86f, 0.42f },
                           { 0.54f, 0.42f }, { 0.66f, 0.0f } })
        p.lineTo (at (fx, fy));
    p.closeSubPath();
    p.setUsingNonZeroWinding (true);
    return p;
}
} // namespace FeatureIcons
