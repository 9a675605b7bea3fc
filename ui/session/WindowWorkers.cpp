#include "ui/session/WindowWorkers.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace quillo::ui
{
namespace
{
// The widest lane the window has (the library port's reads) runs at full width, and a
// window leaves the other cores to the audio thread, the scanner and the browse query
// service's own pools; a lane whose job stalls on a slow disk holds one place of four.
constexpr int windowJobsAtOnce = 4;
} // namespace

WindowWorkers::WindowWorkers() : room (windowJobsAtOnce) {}

int WindowWorkers::jobsAtOnce() const noexcept
{
    return room.jobsAtOnce();
}

WindowWorkers::Lane::Lane (WindowWorkers& workers, int width, juce::Thread::Priority priority, Going goingWith)
    : lane (workers.room, width, priority), going (goingWith)
{
}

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

WindowWorkers::Flag answerWhenDropped (std::vector<WindowWorkers::Flag> dropWhenRaised, std::function<void()> fallback)
{
    return WindowWorkers::Flag (new std::atomic<bool> (false),
                                [flags = std::move (dropWhenRaised), fallback = std::move (fallback)] (std::atomic<bool>* ran)
                                {
                                    if (! ran->load())
                                        WindowWorkers::postIfAlive (flags, fallback);
                                    delete ran;
                                });
}
} // namespace quillo::ui
