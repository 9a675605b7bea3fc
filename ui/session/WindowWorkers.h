#pragma once

#include "master/libraryops/LibraryWorkers.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
// Where every background job of the window runs. The window starts no thread of its
// own: a job runs on one of the module's workers (master::LibraryWorkers), which the
// module's last Doruvu waits for before the host may unload the code, so a job that
// outlives its window still never runs in unloaded code. A job carries copies of its
// inputs and opens its own database connection; its answer goes back to the message
// thread through postIfAlive. Any thread.
class WindowWorkers
{
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;
    // At most a given number of jobs at a time, in the order they were added.
    using Lane = quillo::master::LibraryWorkers::Lane;

    // Runs the job on a worker of its own, beside any other job; false when no thread
    // could start (the job is dropped).
    static bool start (std::function<void()> job, juce::Thread::Priority priority = juce::Thread::Priority::normal);

    // Posts the answer to the message thread, where it runs only while none of the
    // flags (the receiver gone, the job cancelled or superseded) is raised.
    static void postIfAlive (std::vector<Flag> dropWhenRaised, std::function<void()> answer);
};
} // namespace quillo::ui
