#include "ui/session/WindowWorkers.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace quillo::ui
{
bool WindowWorkers::start (std::function<void()> job, juce::Thread::Priority priority)
{
    return quillo::master::LibraryWorkers::launchAt (priority, std::move (job));
}

void WindowWorkers::postIfAlive (std::vector<Flag> dropWhenRaised, std::function<void()> answer)
{
    juce::MessageManager::callAsync ([flags = std::move (dropWhenRaised), answer = std::move (answer)]
                                     {
                                         if (std::none_of (flags.begin(), flags.end(), [] (const Flag& flag) { return flag->load(); }))
                                             answer();
                                     });
}
} // namespace quillo::ui
