#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quillo::platform
{
// Lists a network folder in a child process ("/bin/ls -la <path>", output discarded),
// so that the system mounts the share. The child is never waited for by the caller;
// a background waiter reaps it. True when it started. Any thread.
struct AutomountLauncher
{
    static bool launch (const juce::String& path);
    static juce::StringArray argumentsFor (const juce::String& path);
    // Tests record the argument arrays instead; an empty function restores the real start.
    static void setLauncherForTesting (std::function<bool (const juce::StringArray&)> launcher);
};
} // namespace quillo::platform
