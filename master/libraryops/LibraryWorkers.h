#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace quillo::master
{
// How this module runs work off the message thread and the audio thread.
//
// The host may unload the plug-in's code once its last Doruvu goes, so no thread of the
// module may outlive that, and none may block the host's threads for long. Every
// thread therefore has an owner that waits for it:
//
// - Library jobs and every background job of the window run here: on a lane (below),
//   whose workers start when work arrives and end once it is empty, or, for the
//   library's own one-off jobs, on a worker of their own. Each worker is counted while
//   its function lives, and the last Doruvu's ModuleUse waits (bounded) for them all.
// - The window starts no thread. Its session holds one ui::WindowWorkers, a room of four
//   places over these lanes, and each owner in the window makes its
//   ui::WindowWorkers::Lane from it: whatever the lanes' widths, at most four of the
//   window's jobs run at once, the rest waiting in the order they asked. A lane that
//   goes waits for its running job, so the job may use its owner; a lane whose jobs
//   carry copies of everything they use may leave them, so closing never waits on a
//   slow disk (the unload still waits for them, and they keep their places until they
//   end). Answers reach the message thread only through ui::WindowWorkers::postIfAlive,
//   dropped once the window's lifetime token, the owner's own flag or the job's cancel
//   is raised.
// - A job that splits its own work in parts runs them on a lane of its own here and
//   joins them before it ends (the genre test's count over each page of paths): they are
//   the job's parts, not jobs of the window, which would wait for the room the job holds.
// - A few owners keep threads of their own because they live as long as the owner and
//   the owner joins them when it goes: the scanner, its readers and the galaxy
//   recompute's pool, the browse query service's two pools (a query pool of two with
//   kept connections and a page pool of one, stopped by the service's destructor on the
//   message thread), the full-text ranking's side reads (LibraryReadsAside: parts read
//   beside one ranked read on the query worker that makes them, joined before that read
//   returns), the MIDI output sink's engine, the grid's cell reads, the remote-control
//   server, and below the library the galaxy layout's parallel loops, the network
//   request worker, the helper-process reaper and the registry's heartbeat. Nothing
//   else makes a std::thread or a juce::Thread.
// - Every job carries copies of its inputs, opens its own connection to the library
//   file (or uses one its owner keeps, registered so that a library swap closes it) and
//   never shares the processor's. Its cancel flag is set on the connection as well, so
//   a cancel also ends a wait on a busy library.
// - No job calls its owner back from the worker; it posts its answer.
//
// The worker threads of this module: the library jobs and every background job of the
// window, each counted while its function lives, so that the module's last Doruvu waits
// for them before the host may unload the code they run. Any thread.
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

    class Lane;

    // Room shared by several lanes: at most `jobsAtOnce` of their works run at a time.
    // A lane that finds the room full waits its turn, in the order the lanes asked; a
    // worker that ends a work hands its place to the next lane waiting, so one long queue
    // does not hold the room from the others. Any thread.
    class Room
    {
    public:
        explicit Room (int jobsAtOnce);
        int jobsAtOnce() const noexcept;

    private:
        friend class Lane;
        struct State;
        std::shared_ptr<State> state;
    };

    // A queue whose work runs at most `width` at a time, in the order it was added, on
    // workers started for the lane (at the given priority) that end once it is empty:
    // an idle lane holds no thread, so nothing of it is left running when the module
    // unloads. A lane made in a room also waits for a place in it; one made without has
    // a room of its own. Work a lane holds when it goes still runs. Any thread.
    class Lane
    {
    public:
        explicit Lane (int width, juce::Thread::Priority priority = juce::Thread::Priority::normal);
        Lane (const Room& room, int width, juce::Thread::Priority priority = juce::Thread::Priority::normal);
        // False when the lane has no worker and none could start: the work waits for
        // the next addition or the next work of the room to end, which try again. A full
        // room is no failure: the work waits for a place.
        bool addJob (std::function<void()> work);
        // Work waiting or running.
        int getNumJobs() const;
        // Drops the work not yet started.
        void removePendingJobs();
        // True once no work waits or runs, waiting at most the given time (-1: no limit).
        bool waitUntilIdle (int timeoutMs) const;

    private:
        friend class Room;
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
