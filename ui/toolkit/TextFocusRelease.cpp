#include "ui/toolkit/TextFocusRelease.h"

namespace quillo::ui
{
namespace
{
const juce::Identifier keepsFieldFocus ("quilloKeepsFieldFocus");
}

void TextFocusRelease::keepFieldFocus (juce::Component& helper)
{
    helper.getProperties().set (keepsFieldFocus, true);
}

void TextFocusRelease::mouseDown (const juce::MouseEvent& e)
{
    auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    auto* clicked = e.eventComponent;
    if (field == nullptr || clicked == nullptr || ! window.isParentOf (field))
        return;
    // A click in the field itself (its text, its scroll bar) or on what holds it (a
    // table cell that opens its field on a press) keeps it.
    if (clicked == field || field->isParentOf (clicked) || clicked->isParentOf (field))
        return;
    for (auto* c = clicked; c != nullptr && c != &window; c = c->getParentComponent())
        if (c->getProperties().contains (keepsFieldFocus))
            return;
    for (auto* c = clicked; c != nullptr; c = c->getParentComponent())
    {
        if (c->getWantsKeyboardFocus() && c->isShowing() && c->isEnabled())
        {
            c->grabKeyboardFocus();
            return;
        }
        if (c == &window)
            return;
    }
}
} // namespace quillo::ui
