/*
 * Draws one bar per step of a groove template, with height from the step's velocity factor and
 * position and colour from its offset. The setters only store or drop the template and request a
 * repaint; paint reads both percentages afresh, so a changed one shows at the next repaint.
 */
#include "ui/notes/GrooveProfileStrip.h"

#include <cmath>

void GrooveProfileStrip::setTemplate (const GrooveTemplate& t)
{
    if (t.isUsable())
        grooveTemplate = t;
    else
        grooveTemplate.reset();
    repaint();
}

void GrooveProfileStrip::clearTemplate()
{
    grooveTemplate.reset();
    repaint();
}

double GrooveProfileStrip::stepTicksAt480 (int base)
{
    switch (base)
    {
        case 0: return 240.0;
        case 1: return 120.0;
        case 2: return 160.0;
        case 3: return 60.0;
        case 4: return 80.0;
        default: return 120.0;
    }
}

juce::Colour GrooveProfileStrip::shiftColour (double shift)
{
    if (shift > 0.04)
        return juce::Colour (kLate);
    if (shift < -0.04)
        return juce::Colour (kEarly);
    return juce::Colour (kNeutral);
}

void GrooveProfileStrip::paint (juce::Graphics& g)
{
    if (! grooveTemplate)
        return;
    // The smaller of the two counts keeps steps[k] in range when the stated length and the stored
    // steps differ.
    const int n = juce::jmin (grooveTemplate->lengthSteps, (int) grooveTemplate->steps.size());
    if (n < 1)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (juce::Colour (0xff141416));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);

    const float sw = w / (float) n;
    const double stepLength = stepTicksAt480 ((int) grooveTemplate->base);
    const float bar = juce::jmax (0.42f * sw, 2.0f);
    const double t = juce::jlimit (0, 130, timingPercent) / 100.0;
    const double v = juce::jlimit (0, 100, velocityPercent) / 100.0;

    g.setColour (juce::Colour (0xff44444c));
    for (int i = 1; i < n; ++i)
        g.fillRect (juce::Rectangle<float> ((float) i * sw - 0.4f, 2.0f, 0.8f, juce::jmax (0.0f, h - 9.0f)));
    for (int j = 0; j < n; ++j)
        g.fillRect (juce::Rectangle<float> (((float) j + 0.5f) * sw - 0.5f, h - 7.0f, 1.0f, 3.0f));

    for (int k = 0; k < n; ++k)
    {
        const auto& step = grooveTemplate->steps[(size_t) k];
        // With a step of 120 ticks, an offset of 12 at 100 percent gives 0.1: coloured late and
        // drawn 0.09 of a column to the right.
        const double shift = step.offset * t / stepLength;
        // At 0 percent each factor becomes 1, a level of about 0.55. Scaled factors of 0.4 or less
        // give the lowest bar, 18 percent of the height.
        const double scaled = ((double) step.vel - 1.0) * v + 1.0;
        const double level = juce::jlimit (0.0, 1.0, (scaled - 0.4) / 1.1);
        const float height = (float) (0.82 * level + 0.18) * (h - 6.0f);
        const float x = ((float) k + 0.5f) * sw + 0.9f * (float) shift * sw - bar / 2.0f;
        juce::Path shape;
        shape.addRoundedRectangle (x, h - 4.0f - height, bar, height, 2.0f, 2.0f, true, true, false, false);
        g.setColour (shiftColour (shift).withAlpha ((juce::uint8) 0xe6));
        g.fillPath (shape);
    }
}
