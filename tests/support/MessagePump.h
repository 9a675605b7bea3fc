#pragma once

#include <chrono>
#include <functional>

namespace quillo::test
{
// Runs the JUCE message loop on the calling (message) thread until the condition
// holds or the time-out passes; returns whether the condition held.
bool pumpMessagesUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Handles every message queued so far.
void drainQueuedMessages();

// Runs the message loop for the given time, then handles what is still queued.
void pumpMessagesFor (std::chrono::milliseconds duration);
} // namespace quillo::test
