#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace quillo::test
{
// The X server's view of a window, for windows of another component tree that
// the framework cannot paint or reach: a hosted plug-in's editor lives in a child
// window of the host's peer, drawn and driven by the plug-in's own copy of JUCE.
// Positions are in the peer's logical pixels. Message thread.

// The pixel on screen at a position of the peer's window (its child windows included).
juce::Colour nativePixel (juce::ComponentPeer& peer, juce::Point<int> position);

// Where the X server shows the peer's window on its screen (the root window), and
// the screen's size at the origin.
juce::Rectangle<int> nativeScreenBounds (juce::ComponentPeer& peer);
juce::Rectangle<int> nativeScreenArea();

// A left-button press and release sent to the deepest child window under the
// position, as the X server would deliver them; false when there is no window.
bool nativeClick (juce::ComponentPeer& peer, juce::Point<int> position);

// A window of another program on this display: the first mapped top-level window
// whose title holds the text, found through the X server; 0 when there is none. Its
// size, its pixels in an area, and a left click at a position, all in its own pixels.
std::uintptr_t nativeWindowTitled (const juce::String& title);
juce::Rectangle<int> nativeWindowArea (std::uintptr_t window);
juce::Image nativeWindowImage (std::uintptr_t window, juce::Rectangle<int> area);
bool nativeClick (std::uintptr_t window, juce::Point<int> position);

// Once this returns, the next handling of the framework's messages reads every event
// the X server has sent its windows so far (TestWindow::pump).
void syncWithDisplay();
} // namespace quillo::test
