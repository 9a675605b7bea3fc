#include "ui/toolkit/FrameClose.h"

namespace quillo::ui
{
bool isFrameCloseButton (const juce::Component& card, const juce::Component* target)
{
    auto* frame = card.findParentComponentOfClass<juce::DocumentWindow>();
    return target != nullptr && frame != nullptr && target == frame->getCloseButton();
}
} // namespace quillo::ui
