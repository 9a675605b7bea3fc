#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class UpdateChecker;

namespace quillo::master
{
// The processor's one update check, started by its first window; keeps a newer,
// not dismissed version for the window. Message thread.
class StartupUpdateCheck
{
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;

    StartupUpdateCheck (UpdateChecker& checker, Flag shutdownFlag, std::function<void()>& onUpdateAvailable)
        : checker (checker), shutdownFlag (std::move (shutdownFlag)), onUpdateAvailable (onUpdateAvailable)
    {
    }

    void startStartupUpdateCheckOnce();
    const juce::String& getAvailableUpdateVersion() const noexcept { return availableUpdateVersion; }
    // The window's card was dismissed: a later window does not offer it again.
    void clearAvailableUpdateVersion() { availableUpdateVersion = {}; }

private:
    UpdateChecker& checker;
    const Flag shutdownFlag;
    std::function<void()>& onUpdateAvailable;
    std::atomic<bool> startupUpdateCheckStarted { false };
    juce::String availableUpdateVersion;
};
} // namespace quillo::master
