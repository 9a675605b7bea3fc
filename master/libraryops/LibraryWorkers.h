#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace quillo::master
{
// The worker threads of this module (one self-deleting thread per job): the library
// jobs and every background job of the window. Each is counted while its function
// lives, so that the module's last Doruvu waits for them before the host may unload
// the code they run. Any thread.
class LibraryWorkers
{
public:
    // Starts the work on a new thread at default priority; a thread that cannot start
    // drops the work.
    static void launch (std::function<void()> work);
    // The same at the given priority; false when no thread could start.
    static bool launchAt (juce::Thread::Priority priority, std::function<void()> work);
    // Queues the work on the module's ordered lane: one such work at a time, in the
    // order of the calls, on a library worker that drains the lane.
    static void launchInOrder (std::function<void()> work);
    static int live() noexcept;
    // How many workers this module has started.
    static int launchedCount() noexcept;
    // True when no worker is live, waiting at most the given time.
    static bool waitForAll (int timeoutMs);

    // A queue whose work runs at most `width` at a time, in the order it was added, on
    // workers started for the lane (at the given priority) that end once it is empty:
    // an idle lane holds no thread, so nothing of it is left running when the module
    // unloads. Any thread.
    class Lane
    {
    public:
        explicit Lane (int width, juce::Thread::Priority priority = juce::Thread::Priority::normal);
        // False when the lane has no worker and none could start: the work waits for
        // the next addition, which tries again.
        bool addJob (std::function<void()> work);
        // Work waiting or running.
        int getNumJobs() const;
        // Drops the work not yet started.
        void removePendingJobs();
        // True once no work waits or runs, waiting at most the given time (-1: no limit).
        bool waitUntilIdle (int timeoutMs) const;

    private:
        struct State;
        std::shared_ptr<State> state;
    };

    // Held by every library operations object: the last one to go waits (bounded) for
    // the workers and stops the background reaper of helper programs, since nothing of
    // this module may run once the host unloads it.
    class ModuleUse
    {
    public:
        ModuleUse() noexcept;
        ~ModuleUse();
        ModuleUse (const ModuleUse&) = delete;
        ModuleUse& operator= (const ModuleUse&) = delete;

        static constexpr int unloadWaitMs = 5000;
    };
};
} // namespace quillo::master
