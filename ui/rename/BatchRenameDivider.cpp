/*
 * Reports a press and the horizontal distance dragged since then through two optional callbacks,
 * and does neither while disabled.
 */
#include "ui/rename/BatchRenameDivider.h"

namespace quillo::ui
{
BatchRenameDivider::BatchRenameDivider()
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void BatchRenameDivider::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled() && onDragStart)
        onDragStart();
}

void BatchRenameDivider::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled() && onDrag)
        onDrag (juce::roundToInt (e.position.x - e.mouseDownPosition.x));
}

void BatchRenameDivider::enablementChanged()
{
    // The resize cursor shows only while a drag would have an effect.
    setMouseCursor (isEnabled() ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}
} // namespace quillo::ui
