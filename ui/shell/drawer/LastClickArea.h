#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// Remembers whether the last mouse-down in the window landed in the watched
// component (the MidiStack grid), which decides what Space addresses. Registered
// on the window for all nested children. Message thread.
class LastClickArea : public juce::MouseListener
{
public:
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component::SafePointer<juce::Component> watched;
    bool lastClickInside = false;
};
} // namespace quillo::ui
