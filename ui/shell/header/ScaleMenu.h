#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

// The UI Scale menu's view of the display under a window. Message thread.
namespace quillo::ui::ScaleMenu
{
// The display holding the window's peer (by its centre, else the nearest); null without one.
const juce::Displays::Display* displayUnderWindow (const juce::Component& window);
// The peer's frame and the host's chrome around the window, in window pixels.
std::pair<juce::Point<int>, juce::Point<int>> frameAndChrome (const juce::Component& window);
// The window pixels the display under the window leaves once its frame and the
// host's chrome are taken off; none when the window is on no display.
std::optional<juce::Point<int>> windowRoomOnDisplay (const juce::Component& window);
// Moves the desktop window around the window so that all of it, frame included, lies in
// the user area (its top left corner first where it is bigger). A window that is its
// own top level sits in a host's window, which the host places.
void keepTopLevelWindowIn (juce::Component& window, juce::Rectangle<int> userArea);
// Whether the window fits its display at the step; true on no display.
bool scaleStepFits (const juce::Component& window, float step);
} // namespace quillo::ui::ScaleMenu
