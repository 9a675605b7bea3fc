#include "app/platform/ReapedProcess.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quillo::platform
{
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

    std::thread ([pid] {
        int status = 0;
        while (waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return SpawnOutcome::running;
}
} // namespace quillo::platform
