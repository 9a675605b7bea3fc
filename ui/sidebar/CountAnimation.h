#pragma once

#include <juce_events/juce_events.h>

namespace quillo::ui
{
// A number that eases (cubic ease-out) from the value shown to a new target.
// The first value is shown at once; later ones move over the duration.
struct CountAnimation
{
    explicit CountAnimation (double durationMs) : duration (durationMs) {}

    enum class Change { none, animate, immediate };
    // none: the same value again; animate: a tick must run; immediate: shownValue is the new value.
    Change setTarget (int count, bool animate, juce::uint32 nowMs);
    // Advances to nowMs; true while still moving.
    bool tick (juce::uint32 nowMs);
    // One timer tick: stops the timer at the end; true when the shown number must be drawn.
    bool timerTick (juce::Timer& timer);

    double duration;
    int shownValue = -1, targetValue = -1, startValue = -1;
    juce::uint32 animationStartMs = 0;
};
} // namespace quillo::ui
