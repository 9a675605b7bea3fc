#include "ui/session/WindowWorkers.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace quillo::ui
{
WindowWorkers::Lane::Lane (int width, juce::Thread::Priority priority, Going goingWith) : lane (width, priority), going (goingWith) {}

WindowWorkers::Lane::~Lane()
{
    if (going == Going::waitsForItsJobs)
        stop (-1);
}

bool WindowWorkers::Lane::addJob (std::function<void()> job)
{
    return lane.addJob (std::move (job));
}

int WindowWorkers::Lane::getNumJobs() const
{
    return lane.getNumJobs();
}

void WindowWorkers::Lane::removePendingJobs()
{
    lane.removePendingJobs();
}

bool WindowWorkers::Lane::waitUntilIdle (int timeoutMs) const
{
    return lane.waitUntilIdle (timeoutMs);
}

bool WindowWorkers::Lane::stop (int timeoutMs)
{
    lane.removePendingJobs();
    return lane.waitUntilIdle (timeoutMs);
}

bool WindowWorkers::postIfAlive (std::vector<Flag> dropWhenRaised, std::function<void()> answer)
{
    return juce::MessageManager::callAsync ([flags = std::move (dropWhenRaised), answer = std::move (answer)]
                                     {
                                         if (std::none_of (flags.begin(), flags.end(), [] (const Flag& flag) { return flag->load(); }))
                                             answer();
                                     });
}
} // namespace quillo::ui
