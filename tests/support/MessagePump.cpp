#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <memory>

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
    // Messages are delivered in order: once this one arrives, every message queued
    // before it has been handled, however slowly the machine runs.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    pumpMessagesUntil ([delivered] { return *delivered; }, std::chrono::seconds (60));
}

void pumpMessagesFor (std::chrono::milliseconds duration)
{
    pumpMessagesUntil ([] { return false; }, duration);
    drainQueuedMessages();
}
} // namespace quillo::test
