/*
 * The delay becomes a fixed due time, and a one-shot timer is armed again until the clock reaches
 * it. The callback moves from timer to timer and runs once.
 */
#include "app/threads/CallAfterAtLeast.h"

#include <juce_events/juce_events.h>

#include <cmath>

namespace quillo
{
namespace
{
    void callWhenDue (double dueMs, std::function<void()> callback)
    {
        // Rounded up, so 2.3 ms left asks for 3; a time already due still waits 1 ms.
        const auto left = (int) std::ceil (dueMs - juce::Time::getMillisecondCounterHiRes());
        juce::Timer::callAfterDelay (juce::jmax (1, left), [dueMs, callback = std::move (callback)]() mutable
        {
            // Early: armed again for what is left.
            if (juce::Time::getMillisecondCounterHiRes() < dueMs)
                callWhenDue (dueMs, std::move (callback));
            else
                callback();
        });
    }
} // namespace

void callAfterAtLeast (int milliseconds, std::function<void()> callback)
{
    callWhenDue (juce::Time::getMillisecondCounterHiRes() + milliseconds, std::move (callback));
}
} // namespace quillo
