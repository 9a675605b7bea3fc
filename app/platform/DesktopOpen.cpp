#include "app/platform/DesktopOpen.h"

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillo::platform
{
namespace
{
    std::mutex hookLock;
    std::function<bool (const juce::String&)>& hook()
    {
        static std::function<bool (const juce::String&)> function;
        return function;
    }

    // xdg-open usually hands the target to the desktop and exits at once: its exit
    // status tells whether that worked. One that keeps running (it waits for the
    // application it started) counts as started, and a detached waiter reaps it,
    // so the caller never blocks for long and no zombie stays behind.
    bool spawnXdgOpen (const juce::String& target)
    {
        const std::string program = "xdg-open";
        const std::string argument = target.toStdString();
        char* argv[] = { const_cast<char*> (program.c_str()), const_cast<char*> (argument.c_str()), nullptr };

        pid_t pid = 0;
        if (posix_spawnp (&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            return false;

        for (int waitedMs = 0; waitedMs < 2000; waitedMs += 20)
        {
            int status = 0;
            const auto reaped = waitpid (pid, &status, WNOHANG);
            if (reaped == pid)
                return WIFEXITED (status) && WEXITSTATUS (status) == 0;
            if (reaped < 0 && errno != EINTR)
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        std::thread ([pid] {
            int status = 0;
            while (waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
        return true;
    }
} // namespace

bool openWithDesktop (const juce::String& target)
{
    if (target.isEmpty())
        return false;

    std::function<bool (const juce::String&)> replacement;
    {
        const std::lock_guard<std::mutex> guard (hookLock);
        replacement = hook();
    }
    if (replacement)
        return replacement (target);
    return spawnXdgOpen (target);
}

bool revealInFileManager (const juce::File& file)
{
    if (file.isDirectory())
        return openWithDesktop (file.getFullPathName());
    const auto folder = file.getParentDirectory();
    return folder.isDirectory() && openWithDesktop (folder.getFullPathName());
}

void setDesktopOpenerForTesting (std::function<bool (const juce::String&)> function)
{
    const std::lock_guard<std::mutex> guard (hookLock);
    hook() = std::move (function);
}
} // namespace quillo::platform
