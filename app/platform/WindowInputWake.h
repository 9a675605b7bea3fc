#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

namespace quillo::platform
{
// Keeps the windows' input moving on X11. The framework reads its windows' events only
// when the display connection has bytes waiting; any other call on the message thread
// that waits for a reply of the server (the tooltip's pointer query eight times a
// second, the window lookup of a fake mouse move) reads the events that came before the
// reply into the X library's own queue, and a click there waits until the pointer moves
// again. While one lives, a check on the message thread has the server send the
// connection a message of its own whenever events wait in that queue, and the framework
// reads them with it. Nothing without a display, or on another platform.
//
// Each window holds one through juce::SharedResourcePointer; they share the one check.
// Message thread.
class WindowInputWake : private juce::Timer
{
public:
    WindowInputWake();
    ~WindowInputWake() override;

private:
    void timerCallback() override;

    std::uintptr_t wakeWindow = 0;
};
} // namespace quillo::platform
