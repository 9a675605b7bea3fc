#pragma once

#include <functional>

namespace quillo::master
{
// The library jobs' worker threads of this module (one self-deleting thread per
// job), counted while each one's function lives, so that the module's last Doruvu
// waits for them before the host may unload the code they run. Any thread.
class LibraryWorkers
{
public:
    // Starts the work on a new thread at default priority; a thread that cannot start
    // drops the work.
    static void launch (std::function<void()> work);
    // Queues the work on the module's ordered lane: one such work at a time, in the
    // order of the calls, on a library worker that drains the lane.
    static void launchInOrder (std::function<void()> work);
    static int live() noexcept;
    // How many workers this module has started.
    static int launchedCount() noexcept;
    // True when no worker is live, waiting at most the given time.
    static bool waitForAll (int timeoutMs);

    // Held by every library operations object: the last one to go waits (bounded) for
    // the workers, since nothing of this module may run once the host unloads it.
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
