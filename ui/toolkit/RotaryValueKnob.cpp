/*
 * Draws a round dial for an integer and lets a vertical drag or a double click change it. Both
 * gestures clamp their value and pass it to changeTo, which stores it, repaints and calls
 * onValueChange. changePending carries the change on to mouseUp, which clears it and calls
 * onDragEnd. With interactive off, the mouse handlers return at once and paint picks duller
 * colours.
 */
#include "ui/toolkit/RotaryValueKnob.h"

#include "app/text/CaseMapping.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    juce::Path arc (juce::Point<float> centre, float radius, float from, float to)
    {
        juce::Path path;
        path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        return path;
    }
} // namespace

RotaryValueKnob::RotaryValueKnob() = default;
RotaryValueKnob::~RotaryValueKnob() = default;

// The value is stored before the callback, so a listener that reads the knob sees the new one. An
// equal value stops here, so tiny mouse moves cause no repeated calls.
void RotaryValueKnob::changeTo (int newValue)
{
    if (newValue == value)
        return;
    value = newValue;
    changePending = true;
    repaint();
    if (onValueChange)
        onValueChange (value);
}

void RotaryValueKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! interactive)
        return;
    dragStartValue = value;
    dragStartY = e.position.y;
}

void RotaryValueKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! interactive)
        return;
    // A reversed range (min above max) clamps to min, so the knob never leaves it.
    const auto range = static_cast<double> (maxValue) - static_cast<double> (minValue);
    // 150 px cover the whole range and upwards increases: from 50 in 0 to 100, 30 px up give 100 *
    // 30 / 150 = 20, so 70. Counting from the start of the drag keeps rounding errors from adding
    // up.
    const auto step = std::round (range * static_cast<double> (dragStartY - e.position.y) / 150.0);
    const auto wanted = static_cast<double> (dragStartValue) + step;
    // Clamped while still a double, because casting one beyond the int range is undefined.
    const auto clamped = juce::jmax (static_cast<double> (minValue), juce::jmin (wanted, static_cast<double> (maxValue)));
    changeTo (static_cast<int> (clamped));
}

void RotaryValueKnob::mouseUp (const juce::MouseEvent&)
{
    if (! interactive || ! changePending)
        return;
    changePending = false;
    if (onDragEnd)
        onDragEnd();
}

void RotaryValueKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! interactive)
        return;
    changeTo (juce::jmax (minValue, juce::jmin (defaultValue, maxValue)));
}

void RotaryValueKnob::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int tb = juce::jmin (caption.isEmpty() ? 14 : 26, h);
    // The dial sits in a square above the text strip, inset by 9 px: a knob of 80 by 94 without a
    // caption gives s = 80, dial = 62 and ox = oy = 9.
    const int s = juce::jmin (w, h - tb);
    const float dial = static_cast<float> (juce::jmax (s - 18, 0));
    const float ox = static_cast<float> ((w - s) / 2 + 9);
    const float oy = static_cast<float> ((h - tb - s) / 2 + 9);
    const juce::Point<float> centre (ox + dial / 2.0f, oy + dial / 2.0f);
    const float r = dial / 2.0f;
    const juce::Rectangle<float> box (ox, oy, dial, dial);

    const float frac = maxValue > minValue
                         ? static_cast<float> (static_cast<double> (value - minValue) / static_cast<double> (maxValue - minValue))
                         : 0.0f;
    // Angles run clockwise from the top: 225 degrees, lower left, at the minimum, straight up at
    // half, and 495, which is 135 or lower right, at the maximum.
    const float angle = 1.25f * pi + 1.5f * pi * frac;

    if (interactive && frac > 0.01f)
    {
        g.setColour (accent.withAlpha (0.055f * frac));
        g.fillEllipse (box.expanded (12.0f));
        g.setColour (accent.withAlpha (0.075f * frac));
        g.fillEllipse (box.expanded (8.0f));
        g.setColour (accent.withAlpha (0.095f * frac));
        g.fillEllipse (box.expanded (4.0f));
    }

    const juce::PathStrokeType ring (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (r > 0.0f)
    {
        g.setColour (interactive ? juce::Colour (0xff383838) : juce::Colour (0xff2a2a2a));
        g.strokePath (arc (centre, r, 1.25f * pi, 2.75f * pi), ring);
        if (frac > 0.001f)
        {
            // Takes a grey as bright as the strongest channel of accent, then cuts it to 45
            // percent: a 255 ends near 115.
            const auto brightest = juce::jmax (accent.getRed(), accent.getGreen(), accent.getBlue());
            const auto greyed = juce::Colour (brightest, brightest, brightest, accent.getAlpha()).withMultipliedBrightness (0.45f);
            g.setColour (interactive ? accent : greyed);
            g.strokePath (arc (centre, r, 1.25f * pi, angle), ring);
        }
    }

    // The ring's stroke reaches 2.5 px inside r, so 7.5 leaves a 5 px gap around the disc.
    const float rIn = r - 7.5f;
    if (rIn > 2.0f)
    {
        g.setColour (juce::Colour (0x60000000));
        g.fillEllipse (centre.x - rIn + 0.5f, centre.y - rIn + 2.0f, rIn * 2.0f, rIn * 2.0f);
        const juce::Rectangle<float> disc (centre.x - rIn, centre.y - rIn, rIn * 2.0f, rIn * 2.0f);
        if (interactive)
        {
            juce::ColourGradient shade (juce::Colour (0xff54545c), centre.x - 0.28f * rIn, centre.y - 0.32f * rIn,
                                        juce::Colour (0xff19191c), centre.x + 0.85f * rIn, centre.y + 0.85f * rIn, true);
            shade.addColour (0.4, juce::Colour (0xff3a3a40));
            shade.addColour (0.78, juce::Colour (0xff202024));
            g.setGradientFill (shade);
        }
        else
            g.setColour (juce::Colour (0xff242428));
        g.fillEllipse (disc);
        g.setColour (interactive ? juce::Colour (0x40141416) : juce::Colour (0x70141416));
        g.drawEllipse (disc, 1.0f);
        if (interactive)
        {
            g.setColour (juce::Colour (0x1affffff));
            g.strokePath (arc (centre, rIn - 1.0f, 1.15f * pi, 1.85f * pi), juce::PathStrokeType (1.0f));
        }
    }

    {
        // Screen y grows downwards, hence the minus: at half the range the angle is 2 pi and the
        // direction is (0, -1), straight up.
        const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
        // Starts 12 px in from the disc's edge but at least 3 px from the centre: with rIn = 23.5
        // the pointer runs from 11.5 to 22.
        const auto from = centre + direction * (rIn - juce::jmin (rIn - 3.0f, 12.0f));
        const auto to = centre + direction * (rIn - 1.5f);
        juce::Path pointer;
        pointer.startNewSubPath (from);
        pointer.lineTo (to);
        g.setColour (interactive ? juce::Colour (0xffe8e8e8) : juce::Colour (0xff5a5a62));
        g.strokePath (pointer, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setFont (uiFont (11.0f));
    g.setColour (interactive ? juce::Colour (0xffe8e8e8) : juce::Colour (0x8c8a8a8a));
    // The band only fixes where the text is centred, about 2 px above the dial's lower edge, in
    // the gap the ring leaves open.
    const int bandTop = juce::roundToInt (box.getBottom() - 4.5f);
    const int bandBottom = juce::roundToInt (box.getBottom());
    g.drawText (formatValue ? formatValue (value) : juce::String (value),
                juce::roundToInt (ox), bandTop, juce::roundToInt (dial), bandBottom - bandTop,
                juce::Justification::centred, false);

    // The label takes its 14 px first, so a low knob shortens the caption: with h = 20 it gets 6
    // px instead of 12.
    const int labelHeight = juce::jmin (tb, 14);
    g.setFont (uiFont (10.0f));
    g.setColour (interactive ? juce::Colour (0xff8a8a8a) : juce::Colour (0x808a8a8a));
    g.drawText (quillo::text::toUpperCase (label), 0, h - tb, w, labelHeight, juce::Justification::centred, false);

    if (caption.isNotEmpty())
    {
        g.setFont (uiFont (9.0f));
        g.setColour (interactive ? juce::Colour (0xb88a8a8a) : juce::Colour (0x6b8a8a8a));
        g.drawText (caption, 0, h - tb + labelHeight, w, tb - labelHeight, juce::Justification::centred, false);
    }
}
} // namespace quillo::ui
