/*
 * Offers no default focus component while a mouse source is dragging, and otherwise defers to the
 * JUCE keyboard traverser.
 */
#include "ui/toolkit/ClickFocusTraverser.h"

namespace quillo::ui
{
juce::Component* ClickFocusTraverser::getDefaultComponent (juce::Component* parentComponent)
{
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
        return nullptr;
    return juce::KeyboardFocusTraverser::getDefaultComponent (parentComponent);
}
} // namespace quillo::ui
