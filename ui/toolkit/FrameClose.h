#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// A modal card over the window keeps every click inside the window to itself, but the
// close button of the titled window around it (the Standalone's, a host's editor
// window) still closes it: a card must never keep the program from closing. For a
// card's canModalEventBeSentToComponent. Message thread.
bool isFrameCloseButton (const juce::Component& card, const juce::Component* target);
} // namespace quillo::ui
