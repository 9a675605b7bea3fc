#include "app/platform/DesktopOpen.h"

#include <cerrno>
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

    // xdg-open may wait for the application it starts: a detached waiter reaps it,
    // so the caller never blocks on the desktop and no zombie stays behind.
    bool spawnXdgOpen (const juce::String& target)
    {
        const std::string program = "xdg-open";
        const std::string argument = target.toStdString();
        char* argv[] = { const_cast<char*> (program.c_str()), const_cast<char*> (argument.c_str()), nullptr };

        pid_t pid = 0;
        if (posix_spawnp (&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            return false;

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
