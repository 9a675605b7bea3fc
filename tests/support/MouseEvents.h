#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::test
{
// A mouse event on the target at a local position, for calling a component's
// handlers directly without a window.
juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position,
                               juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                               int clicks = 1);

// The same for a drag or release whose press happened at downPosition.
juce::MouseEvent mouseEventFrom (juce::Component& target, juce::Point<float> downPosition, juce::Point<float> position,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
} // namespace quillo::test
