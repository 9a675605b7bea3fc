#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// The keyboard focus traverser of a window whose painted buttons take no focus. The
// framework hands a click on a component that takes no focus to the first focusable
// child of an ancestor, which is often a text field (an inspector's comment): Space and
// letters then type into it. While a mouse button is down this traverser offers no such
// default, so a click gives the focus only to what it landed on or to the nearest
// ancestor that takes it, and otherwise leaves it where it was. Keyboard traversal and
// focus asked for in code keep the framework's rules. Message thread.
class ClickFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component* parentComponent) override;
};
} // namespace quillo::ui
