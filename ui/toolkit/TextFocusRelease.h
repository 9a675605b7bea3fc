#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// A click outside the text field that holds the keys takes them out of it, as a
// button does. The framework leaves them in the field when the clicked component
// takes no focus and shares an ancestor with the field (the inspector's painted
// buttons beside its comment): Space then went on typing into the comment instead of
// playing. The keys go to the nearest component above the click that takes them,
// the window at the latest. Registered on the window for all nested children.
// Message thread.
class TextFocusRelease : public juce::MouseListener
{
public:
    explicit TextFocusRelease (juce::Component& window) : window (window) {}

    void mouseDown (const juce::MouseEvent&) override;

    // A helper that works on the field beside it (a search field's clear button) leaves
    // the keys in the field, so typing goes on after its click.
    static void keepFieldFocus (juce::Component& helper);

private:
    juce::Component& window;
};
} // namespace quillo::ui
