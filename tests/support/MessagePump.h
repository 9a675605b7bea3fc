#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quillo::test
{
// Runs the JUCE message loop on the calling (message) thread until the condition
// holds or the time-out passes; returns whether the condition held. The time-out is
// a bound only a failure reaches: wait on the state the test then checks.
bool pumpMessagesUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// The time-out of a wait for what must happen: long enough that a busy machine (a
// sanitizer build beside a full parallel run) never reaches it, so only a fault does.
inline constexpr std::chrono::milliseconds failureDeadline { std::chrono::minutes (3) };

// Handles every message queued so far and every one they queue in turn, until no
// message and no window-system event is waiting. No time involved: what a timer, a
// worker or the file system delivers later needs pumpMessagesUntil.
void drainQueuedMessages();

// Only for a test that shows something does NOT happen (a timer that must not fire,
// a job that must not report): runs the loop for the given time, then drains it.
void expectNothingHappensFor (std::chrono::milliseconds duration);

// While it lives, a timer that is always due keeps the framework's timer thread waiting
// for the message thread, as the window's own timers do. A one-shot scheduled while the
// message thread is busy (busyFor, or a long load) meets a timer thread that last counted
// that long ago (it counts again at the latest every 300 ms). Message thread.
class TimersKeptDue
{
public:
    TimersKeptDue();
    ~TimersKeptDue();
    TimersKeptDue (const TimersKeptDue&) = delete;
    TimersKeptDue& operator= (const TimersKeptDue&) = delete;

    // Lets the timers run once, so the timer thread has just counted, then holds the
    // message thread busy, as a long paint does.
    void busyFor (std::chrono::milliseconds busy);

private:
    struct AlwaysDue;
    std::unique_ptr<AlwaysDue> due;
};
} // namespace quillo::test
