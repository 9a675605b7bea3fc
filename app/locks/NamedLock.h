#pragma once

#include "app/platform/FileLock.h"
#include "app/platform/PriorityMutex.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

namespace quillo
{
// A lock that excludes other threads of this process and other processes of the
// system: one process-wide object per lock file, recursive for its owner thread,
// holding the file's lock while its depth is above 0. Any thread.
class NamedLock
{
public:
    // The lock file of `name` in a data folder: <data>/locks/<name>.
    static juce::File lockFileFor (const juce::File& dataFolder, const juce::String& name);

    // The process-wide lock on <user's data folder>/locks/<name>.
    static NamedLock& forName (const juce::String& name);
    // The process-wide lock on that file.
    static NamedLock& forFile (const juce::File& lockFile);

    // Waits up to `timeoutMs` (polling the file lock); false ("not entered") on
    // time-out or when the lock file cannot be opened.
    bool enter (int timeoutMs);
    // Only after a successful enter, on the same thread.
    void exit();

    explicit NamedLock (juce::File lockFile);

private:
    platform::PriorityMutex mutex;
    platform::FileLock fileLock;
    std::atomic<std::thread::id> owner {};
    int depth = 0;
};

// Enters on construction, exits on destruction when it entered.
class ScopedNamedLock
{
public:
    ScopedNamedLock (NamedLock& lock, int timeoutMs);
    ~ScopedNamedLock();

    ScopedNamedLock (const ScopedNamedLock&) = delete;
    ScopedNamedLock& operator= (const ScopedNamedLock&) = delete;

    bool isEntered() const { return entered; }

private:
    NamedLock& lock;
    bool entered;
};
} // namespace quillo
