#pragma once

#include <chrono>
#include <functional>

namespace quillo::test
{
// Runs the JUCE message loop on the calling (message) thread until the condition
// holds or the time-out passes; returns whether the condition held. The time-out is
// a bound only a failure reaches: wait on the state the test then checks.
bool pumpMessagesUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Handles every message queued so far and every one they queue in turn, until no
// message and no window-system event is waiting. No time involved: what a timer, a
// worker or the file system delivers later needs pumpMessagesUntil.
void drainQueuedMessages();

// Only for a test that shows something does NOT happen (a timer that must not fire,
// a job that must not report): runs the loop for the given time, then drains it.
void expectNothingHappensFor (std::chrono::milliseconds duration);
} // namespace quillo::test
