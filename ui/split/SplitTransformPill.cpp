/*
 * Lays out, draws and hit-tests a pill of one or four text segments. Widths come from the label
 * texts plus an even share of spare room, and painting, hover, clicks and tooltips all go through
 * segmentWidth, so they agree on where a segment lies. A click on segment 0 flips applyOn here and
 * then reports it; a click on another segment only calls onToggle, and the owner must update the
 * on array and repaint.
 */
#include "ui/split/SplitTransformPill.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace
{
int labelWidth (const juce::String& text) { return (int) std::ceil (quillo::ui::uiFont (11.0f).getStringWidthFloat (text)); }

constexpr juce::uint32 hoverFill = 0x0fe8e8e8;
} // namespace

SplitTransformPill::SplitTransformPill()
    : labels { TRANS ("Apply transforms"), TRANS ("Key"), TRANS ("Groove"), TRANS ("Chord Fit") }
{
}

SplitTransformPill::~SplitTransformPill()
{
    onApplyChanged = nullptr;
    onToggle = nullptr;
    onLayoutChanged = nullptr;
}

int SplitTransformPill::naturalWidth() const
{
    // Each label gets 16 pixels of padding in total. With the segments hidden only the first label
    // counts.
    if (! segmentsShown)
        return labelWidth (labels[0]) + 16;
    int total = 0;
    for (const auto& label : labels)
        total += labelWidth (label) + 16;
    return total;
}

int SplitTransformPill::segmentWidth (int segment) const
{
    // Spare room is split in whole pixels: a natural width of 200 in 210 pixels gives each of four
    // segments 2 more and leaves 2 at the right edge that belong to none. A pill narrower than its
    // natural width has no spare, so the last segments run past its edge.
    const int spare = std::max (0, getWidth() - naturalWidth());
    const int share = segmentsShown ? spare / 4 : spare;
    return labelWidth (labels[(size_t) juce::jlimit (0, 3, segment)]) + 16 + share;
}

int SplitTransformPill::segmentAt (int x) const
{
    int right = 0;
    for (int i = 0; i < (segmentsShown ? 4 : 1); ++i)
    {
        // A negative x would match segment 0, so callers test the bounds first.
        right += segmentWidth (i);
        if (x < right)
            return i;
    }
    return -1;
}

void SplitTransformPill::mouseMove (const juce::MouseEvent& e)
{
    const int segment = getLocalBounds().contains (e.getPosition()) ? segmentAt (e.x) : -1;
    // Moves within one segment stop here, which spares a repaint for each mouse event.
    if (segment == hoverSegment)
        return;
    hoverSegment = segment;
    setMouseCursor (segment >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SplitTransformPill::mouseExit (const juce::MouseEvent&)
{
    if (hoverSegment == -1)
        return;
    hoverSegment = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void SplitTransformPill::mouseUp (const juce::MouseEvent& e)
{
    // A drag that starts and ends on a segment is not a click.
    if (! getLocalBounds().contains (e.getPosition()) || e.mouseWasDraggedSinceMouseDown())
        return;
    const int segment = segmentAt (e.x);
    if (segment == 0)
    {
        // The state changes before the callback, so an owner that reads applyOn there sees the new
        // value.
        applyOn = ! applyOn;
        repaint();
        if (onApplyChanged)
            onApplyChanged (applyOn);
    }
    else if (segment > 0 && onToggle)
    {
        // The cast relies on Transform's values 1 to 3 being the segment indices.
        onToggle ((Transform) segment);
    }
}

juce::String SplitTransformPill::tooltipFor (int segment) const
{
    switch (segment)
    {
        case 1:
            return keyUnavailable ? TRANS ("Click to switch Key Shift on or off everywhere.") + " "
                                        + TRANS ("This file has no detected key, so Key Shift cannot change it.")
                                  : TRANS ("Click to switch Key Shift on or off everywhere.");
        case 2: return TRANS ("Click to switch Groove on or off everywhere.");
        case 3: return TRANS ("Click to switch Chord Fit on or off everywhere.");
        // Segment 0 and the area outside any segment share this text.
        default:
            return TRANS ("When on, split parts play with Key Shift, Groove and Chord Fit. Drum parts keep their pitch.");
    }
}

juce::String SplitTransformPill::getTooltip()
{
    // The mouse position is read afresh, so the tooltip does not depend on the last hover event.
    const auto mouse = getMouseXYRelative();
    return tooltipFor (getLocalBounds().contains (mouse) ? segmentAt (mouse.x) : -1);
}

void SplitTransformPill::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Path body;
    // The half-pixel inset puts the 1-pixel outline on whole pixels, and a radius of half the
    // height makes the ends round.
    body.addRoundedRectangle (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f), (h - 1.0f) / 2.0f);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (body);
    {
        // Square segment fills are cut to the rounded body. The clip ends with this block, so the
        // outline below is stroked at full width.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (body);
        g.setFont (quillo::ui::uiFont (11.0f));

        int x = 0;
        const int first = segmentWidth (0);
        const juce::Rectangle<int> applyArea (0, 0, first, getHeight());
        if (applyOn)
        {
            g.setColour (juce::Colour (0x33ff8c00));
            g.fillRect (applyArea);
        }
        else if (hoverSegment == 0)
        {
            g.setColour (juce::Colour (hoverFill));
            g.fillRect (applyArea);
        }
        g.setColour (juce::Colour (applyOn ? 0xffff8c00u : 0xff8a8a8au));
        g.drawText (labels[0], applyArea, juce::Justification::centred, true);
        x += first;

        if (segmentsShown)
            for (int i = 1; i < 4; ++i)
            {
                const juce::Rectangle<int> area (x, 0, segmentWidth (i), getHeight());
                // The on array has no entry for segment 0, hence the offset by one.
                const bool isOn = on[(size_t) i - 1];
                if (applyOn && isOn)
                {
                    g.setColour (juce::Colour (0x29ff8c00));
                    g.fillRect (area);
                }
                else if (hoverSegment == i)
                {
                    g.setColour (juce::Colour (hoverFill));
                    g.fillRect (area);
                }
                // A transform that is on while applying is off keeps the orange at about 45%
                // opacity (0x73 of 255), so its global state stays readable.
                const juce::uint32 text = isOn ? (applyOn ? 0xffff8c00u : 0x73ff8c00u) : (applyOn ? 0xff8a8a8au : 0xff565656u);
                g.setColour (juce::Colour (text));
                g.drawText (labels[(size_t) i], area, juce::Justification::centred, true);
                if (getHeight() > 0)
                {
                    g.setColour (juce::Colour (0xff3a3a3a));
                    g.fillRect (x, 0, 1, getHeight());
                }
                x += area.getWidth();
            }
    }
    g.setColour (juce::Colour (0xff3a3a3a));
    g.strokePath (body, juce::PathStrokeType (1.0f));
}
