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

// A card the frame holds would outlive the window it sits in: each is dismissed first,
// as its own cancel would, and goes before the close the button queues.
void dismissCardsIn (juce::Component& frame)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = modal.getNumModalComponents(); --i >= 0;)
        if (auto* card = modal.getModalComponent (i); card != nullptr && frame.isParentOf (card))
            card->exitModalState (0);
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
    dismissCardsIn (*frame);
    button->triggerClick();
}
} // namespace quillo::ui
