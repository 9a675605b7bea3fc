#include "ui/split/SplitTransformPill.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace
{
int labelWidth (const juce::String& text) { return (int) std::ceil (quillo::ui::uiFont (11.0f).getStringWidthFloat (text)); }
} // namespace

SplitTransformPill::SplitTransformPill()
    : labels { TRANS ("Apply transforms"), TRANS ("Key"), TRANS ("Groove"), TRANS ("Chord Fit") }
{
}

int SplitTransformPill::naturalWidth() const
{
    if (! segmentsShown)
        return labelWidth (labels[0]) + 16;
    int total = 0;
    for (const auto& label : labels)
        total += labelWidth (label) + 16;
    return total;
}

int SplitTransformPill::segmentWidth (int segment) const
{
    const int spare = std::max (0, getWidth() - naturalWidth());
    const int share = segmentsShown ? spare / 4 : spare;
    return labelWidth (labels[(size_t) juce::jlimit (0, 3, segment)]) + 16 + share;
}

int SplitTransformPill::segmentAt (int x) const
{
    int right = 0;
    for (int i = 0; i < (segmentsShown ? 4 : 1); ++i)
    {
        right += segmentWidth (i);
        if (x < right)
            return i;
    }
    return -1;
}

void SplitTransformPill::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    const int segment = segmentAt (e.x);
    if (segment == 0)
    {
        applyOn = ! applyOn;
        repaint();
        if (onApplyChanged)
            onApplyChanged (applyOn);
    }
    else if (segment > 0 && onToggle)
    {
        onToggle ((Transform) segment);
    }
}

void SplitTransformPill::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float corner = bounds.getHeight() / 2.0f;
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (bounds.reduced (0.5f), corner, 1.0f);

    g.setFont (quillo::ui::uiFont (11.0f));
    int x = 0;
    for (int i = 0; i < (segmentsShown ? 4 : 1); ++i)
    {
        const int w = segmentWidth (i);
        const bool lit = i == 0 ? applyOn : (applyOn && on[(size_t) i - 1]);
        g.setColour (juce::Colour (lit ? 0xffff8c00u : 0xff8a8a8au));
        g.drawText (labels[(size_t) i], x, 0, w, getHeight(), juce::Justification::centred, true);
        x += w;
    }
}
