#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own step of its loop (declared the same way by its plug-in
// wrappers): handles what is ready and returns false when nothing was.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quillo::test
{
bool pumpMessagesUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto* messageManager = juce::MessageManager::getInstance();

    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        messageManager->runDispatchLoopUntil (5);
    }
    return true;
}

void drainQueuedMessages()
{
    juce::MessageManager::getInstance();
    // A bound only a message that keeps queuing itself reaches.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (juce::dispatchNextMessageOnSystemQueue (true))
        if (std::chrono::steady_clock::now() >= deadline)
            break;
}

void expectNothingHappensFor (std::chrono::milliseconds duration)
{
    pumpMessagesUntil ([] { return false; }, duration);
    drainQueuedMessages();
}

struct TimersKeptDue::AlwaysDue : juce::Timer
{
    AlwaysDue() { startTimer (1); }
    ~AlwaysDue() override { stopTimer(); }
    void timerCallback() override { ++calls; }
    int calls = 0;
};

TimersKeptDue::TimersKeptDue() : due (std::make_unique<AlwaysDue>()) {}

TimersKeptDue::~TimersKeptDue() = default;

void TimersKeptDue::busyFor (std::chrono::milliseconds busy)
{
    const auto seen = due->calls;
    pumpMessagesUntil ([&] { return due->calls > seen; }, quillo::test::failureDeadline);
    const auto until = std::chrono::steady_clock::now() + busy;
    while (std::chrono::steady_clock::now() < until)
    {
    }
}
} // namespace quillo::test
