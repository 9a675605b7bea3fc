/*
 * Builds an ls command for a network path and starts it as a reaped child, or hands the same
 * arguments to a replacement function when one is set.
 */
#include "app/platform/AutomountLauncher.h"

#include "app/platform/ReapedProcess.h"

#include <mutex>

namespace quillo::platform
{
namespace
{
std::mutex launcherLock;
std::function<bool (const juce::StringArray&)>& replacement()
{
    static std::function<bool (const juce::StringArray&)> function;
    return function;
}
} // namespace

juce::StringArray AutomountLauncher::argumentsFor (const juce::String& path)
{
    return { "/bin/ls", "-la", path };
}

bool AutomountLauncher::launch (const juce::String& path)
{
    const auto arguments = argumentsFor (path);
    std::function<bool (const juce::StringArray&)> hook;
    {
        // The function is copied under the lock and called after the lock is released, so a hook
        // that itself calls setLauncherForTesting does not deadlock on the mutex.
        const std::lock_guard<std::mutex> guard (launcherLock);
        hook = replacement();
    }
    if (hook)
        return hook (arguments);
    std::vector<std::string> argv;
    for (const auto& a : arguments)
        argv.push_back (a.toStdString());
    return spawnReaped (argv, false, true) != SpawnOutcome::notStarted;
}

void AutomountLauncher::setLauncherForTesting (std::function<bool (const juce::StringArray&)> launcher)
{
    const std::lock_guard<std::mutex> guard (launcherLock);
    replacement() = std::move (launcher);
}
} // namespace quillo::platform
