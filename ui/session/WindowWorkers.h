#pragma once

#include "master/libraryops/LibraryWorkers.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui
{
// Where every background job of the window runs. The session holds one; every owner of
// jobs makes its lane from it, so how many of the window's jobs run at once is the
// window's to say: jobsAtOnce() of them, the rest wait their turn. The window starts no
// thread of its own: a job runs on one of the module's workers (master::LibraryWorkers),
// which the module's last Doruvu waits for before the host may unload the code, so a
// job that outlives its window still never runs in unloaded code. A job carries copies
// of its inputs and opens its own database connection; its answer goes back to the
// message thread through postIfAlive. Any thread.
class WindowWorkers
{
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;

    WindowWorkers();
    WindowWorkers (const WindowWorkers&) = delete;
    WindowWorkers& operator= (const WindowWorkers&) = delete;

    // How many of the window's jobs run at a time, over all its lanes.
    int jobsAtOnce() const noexcept;

    // An owner's queue of jobs: at most a given number at a time, in the order they
    // were added, each also waiting for room among the window's workers. By default,
    // going drops the jobs not yet started and waits for the running ones, so a job may
    // use its owner while the owner's lane lives; a lane whose jobs carry all they use
    // may leave them to end by themselves (the module's unload still waits for them).
    // Any thread.
    class Lane
    {
    public:
        enum class Going
        {
            waitsForItsJobs,
            leavesItsJobs
        };

        Lane (WindowWorkers& workers, int width, juce::Thread::Priority priority = juce::Thread::Priority::normal,
              Going going = Going::waitsForItsJobs);
        ~Lane();
        Lane (const Lane&) = delete;
        Lane& operator= (const Lane&) = delete;

        // False when no worker could start for it (the job waits for the next addition).
        bool addJob (std::function<void()> job);
        // Jobs waiting or running.
        int getNumJobs() const;
        // Drops the jobs not yet started; the running ones go on.
        void removePendingJobs();
        // True once no job waits or runs, waiting at most the given time (-1: no limit).
        bool waitUntilIdle (int timeoutMs) const;
        // Drops the jobs not yet started and waits at most the given time (-1: no limit)
        // for the running ones; true when none runs any more.
        bool stop (int timeoutMs);

    private:
        quillo::master::LibraryWorkers::Lane lane;
        const Going going;
    };

    // Posts the answer to the message thread, where it runs only while none of the
    // flags (the receiver gone, the job cancelled or superseded) is raised; false when
    // the message thread takes no more messages.
    static bool postIfAlive (std::vector<Flag> dropWhenRaised, std::function<void()> answer);

private:
    quillo::master::LibraryWorkers::Room room;
};

// A mark for a job whose owner waits for its answer even when the lane drops the job
// before it runs: the job raises it as it runs; when the last copy goes unraised, the
// fallback is posted as postIfAlive posts an answer. Any thread.
WindowWorkers::Flag answerWhenDropped (std::vector<WindowWorkers::Flag> dropWhenRaised, std::function<void()> fallback);
} // namespace quillo::ui
