/*
 * Turns mouse events on a thin handle into three callbacks: start, distance since the press, end.
 * forWidth wires them to a width that its caller owns, while the returned pointer owns the handle.
 * The distance is measured in the top-level component, because the handle itself moves during the
 * drag.
 */
#include "ui/shell/frame/VResizer.h"

#include "ui/shell/frame/UiScale.h"

namespace quillo::ui
{
VResizer::VResizer() : VResizer (false) {}

std::unique_ptr<VResizer> VResizer::forWidth (juce::Component& parent, int& width, int& dragStartValue, int lo, int hi, const WindowScale& scale,
                                              std::function<void()> relayout, std::function<void()> persist)
{
    auto handle = std::make_unique<VResizer>();
    parent.addAndMakeVisible (*handle);
    // width, dragStartValue and scale are held by reference and must outlive the handle.
    handle->onDragStart = [&width, &dragStartValue] { dragStartValue = width; };
    handle->onDrag = [&width, &dragStartValue, lo, hi, &scale, relayout = std::move (relayout)] (int dx)
    {
        // Computed from the width at the press, so pixels dragged past lo or hi do not accumulate:
        // 200 plus 60 window pixels at scale 1.5 is 240.
        width = juce::jlimit (lo, hi, dragStartValue + Ui::roundHalfAway (dx / (double) scale.factor()));
        relayout();
    };
    handle->onDragEnd = std::move (persist);
    return handle;
}

VResizer::VResizer (bool horizontalLine) : horizontal (horizontalLine)
{
    setMouseCursor (horizontal ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::LeftRightResizeCursor);
}

int VResizer::windowPosition (const juce::MouseEvent& e) const
{
    // Through every parent's position and transform, so a scaled content gives window pixels.
    auto* top = getTopLevelComponent();
    const auto p = top != nullptr ? top->getLocalPoint (this, e.position) : e.position;
    return juce::roundToInt (horizontal ? p.y : p.x);
}

void VResizer::mouseDown (const juce::MouseEvent& e)
{
    // Stored before onDragStart runs, since a relayout there could move the handle.
    pressPosition = windowPosition (e);
    if (onDragStart)
        onDragStart();
}

void VResizer::mouseDrag (const juce::MouseEvent& e)
{
    if (onDrag)
        onDrag (windowPosition (e) - pressPosition);
}

void VResizer::mouseUp (const juce::MouseEvent&)
{
    if (onDragEnd)
        onDragEnd();
}

void VResizer::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff3a3a3a));
    if (horizontal)
        g.fillRect (0, getHeight() / 2, getWidth(), 1);
    else
        g.fillRect (getWidth() / 2, 0, 1, getHeight());
}

SectionResizer::SectionResizer() : VResizer (true) {}
} // namespace quillo::ui
