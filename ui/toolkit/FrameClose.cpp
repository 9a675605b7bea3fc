#include "ui/toolkit/FrameClose.h"

namespace quillo::ui
{
namespace
{
juce::Button* frameCloseButton (juce::Component& window)
{
    auto* frame = window.findParentComponentOfClass<juce::DocumentWindow>();
    return frame != nullptr ? frame->getCloseButton() : nullptr;
}
} // namespace

FrameCloseGuard::FrameCloseGuard (juce::Component& w) : window (w) {}

FrameCloseGuard::~FrameCloseGuard()
{
    if (listening)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void FrameCloseGuard::follow()
{
    const bool framed = frameCloseButton (window) != nullptr;
    if (framed == listening)
        return;
    listening = framed;
    if (listening)
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void FrameCloseGuard::mouseDown (const juce::MouseEvent& e)
{
    auto* button = frameCloseButton (window);
    auto* pressed = e.originalComponent;
    if (button == nullptr || pressed == nullptr || ! button->isShowing() || juce::Component::getNumCurrentlyModalComponents() == 0
        || ! button->getScreenBounds().contains (e.getScreenPosition()))
        return;
    // Only a press inside the frame: a menu or another window over the button keeps its own.
    auto* frame = button->getParentComponent();
    while (frame != nullptr && frame->getParentComponent() != nullptr)
        frame = frame->getParentComponent();
    if (frame == nullptr || (pressed != frame && ! frame->isParentOf (pressed)))
        return;
    // A press the button took itself closes on its release, as without a card.
    if (pressed == button && ! button->isCurrentlyBlockedByAnotherModalComponent())
        return;
    button->triggerClick();
}
} // namespace quillo::ui
