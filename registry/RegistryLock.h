#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace quillo
{
class NamedLock;
}

namespace quillo::registry
{
// The registry lock of one handle: the handle's process mutex, then the named
// inter-process lock shared by every process of the system. Any thread except an
// audio thread.
class RegistryLock
{
public:
    static constexpr int standardTimeoutMs = 2000;

    RegistryLock (const juce::String& interProcessName, int timeoutMs);

    // "QuilloReg_" and the lower-case hex of the framework's 64-bit hash of the path.
    static juce::String standardName (const juce::File& registryFile);

    // Logs the first time-out of a run of them, and the first success after it.
    static void logOutcome (bool entered);

    // Holds the process mutex for its whole life, and the inter-process lock when
    // it was entered within the time-out.
    class Guard
    {
    public:
        explicit Guard (RegistryLock& lock);
        ~Guard();

        Guard (const Guard&) = delete;
        Guard& operator= (const Guard&) = delete;

        bool isEntered() const noexcept { return entered; }

    private:
        RegistryLock& lock;
        bool entered = false;
    };

private:
    // Shared by every handle of the process: a time-out has been logged and no
    // success has followed it yet.
    static std::atomic<bool> registryLockFailureLogged;

    juce::CriticalSection processMutex;
    NamedLock& interProcessLock;
    const int timeoutMs;
};
} // namespace quillo::registry
