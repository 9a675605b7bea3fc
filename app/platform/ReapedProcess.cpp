#include "app/platform/ReapedProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quillo::platform
{
namespace
{
constexpr auto reapPollInterval = std::chrono::milliseconds (50);

// The children left running by spawnReaped, and the one thread that reaps them. The
// thread waits with WNOHANG between pauses rather than blocking in waitpid, so that the
// module's unload can stop and join it: a thread of this module that outlives the
// unload returns into unmapped code.
struct Reaper
{
    std::mutex lock;
    std::condition_variable wake;
    std::vector<pid_t> children; // guarded by lock
    std::thread thread;          // guarded by lock
    bool running = false;        // the thread's loop is on; guarded by lock
    bool stopping = false;       // guarded by lock

    ~Reaper() { stop(); }

    // Under lock: reaps the children that have ended.
    void reapEnded()
    {
        children.erase (std::remove_if (children.begin(), children.end(),
                                        [] (pid_t pid)
                                        {
                                            int status = 0;
                                            pid_t reaped = 0;
                                            do
                                                reaped = waitpid (pid, &status, WNOHANG);
                                            while (reaped < 0 && errno == EINTR);
                                            // Ended, or reaped by someone else.
                                            return reaped == pid || (reaped < 0 && errno == ECHILD);
                                        }),
                        children.end());
    }

    void loop()
    {
        std::unique_lock<std::mutex> held (lock);
        for (;;)
        {
            reapEnded();
            if (stopping || children.empty())
                break;
            wake.wait_for (held, reapPollInterval, [this] { return stopping; });
        }
        running = false;
    }

    void add (pid_t pid)
    {
        const std::lock_guard<std::mutex> held (lock);
        children.push_back (pid);
        if (running)
            return;
        // A loop that ended by itself has let go of the lock for good: only its exit is left.
        if (thread.joinable())
            thread.join();
        stopping = false;
        try
        {
            thread = std::thread ([this] { loop(); });
            running = true;
        }
        catch (const std::system_error&)
        {
            // No thread now: the child is reaped when the next one starts.
        }
    }

    int stop()
    {
        std::thread finished;
        {
            const std::lock_guard<std::mutex> held (lock);
            stopping = true;
            finished = std::move (thread);
        }
        wake.notify_all();
        if (finished.joinable())
            finished.join();
        const std::lock_guard<std::mutex> held (lock);
        reapEnded();
        return (int) children.size();
    }
};

Reaper& reaper()
{
    static Reaper instance;
    return instance;
}
} // namespace

SpawnOutcome spawnReaped (const std::vector<std::string>& arguments, bool searchPath, bool discardOutput, int waitForExitMs)
{
    if (arguments.empty())
        return SpawnOutcome::notStarted;
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    if (discardOutput)
    {
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int rc = searchPath ? posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ)
                              : posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (rc != 0)
        return SpawnOutcome::notStarted;

    for (int waitedMs = 0; waitedMs < waitForExitMs; waitedMs += 20)
    {
        int status = 0;
        const auto reaped = waitpid (pid, &status, WNOHANG);
        if (reaped == pid)
            return WIFEXITED (status) && WEXITSTATUS (status) == 0 ? SpawnOutcome::exitedOk : SpawnOutcome::exitedFailed;
        if (reaped < 0 && errno != EINTR)
            return SpawnOutcome::running; // someone else reaped it: it started
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    reaper().add (pid);
    return SpawnOutcome::running;
}

int stopBackgroundReaping()
{
    return reaper().stop();
}
} // namespace quillo::platform
