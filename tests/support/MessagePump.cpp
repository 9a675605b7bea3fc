#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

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

void pumpMessagesFor (std::chrono::milliseconds duration)
{
    pumpMessagesUntil ([] { return false; }, duration);
}
} // namespace quillo::test
