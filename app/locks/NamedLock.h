#pragma once

#include "app/platform/FileLock.h"
#include "app/platform/PriorityMutex.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <mutex>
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

    // Waits up to `timeoutMs` (polling the file lock, behind the process already waiting
    // next); false ("not entered") on time-out or when the lock file cannot be opened. `holder`, when given, says what
    // takes it ("a library scan"); with the program and process it is what describeHolder
    // tells waiters, here and in other processes, while this entry holds the lock.
    // When the lock file cannot be opened, `unavailable` (when given) says why, naming
    // the folder that cannot be written when that is the reason.
    bool enter (int timeoutMs, const juce::String& holder = {}, juce::String* unavailable = nullptr);
    // Only after a successful enter, on the same thread.
    void exit();

    // What holds the lock, as its holder described itself ("a library scan (QuilloMCP,
    // pid 812)"); empty when it is free or its holder said nothing. Any thread.
    juce::String describeHolder();

    // The description of a holder in this process: "<holder> (<program>, pid <n>)".
    static juce::String describeTaker (const juce::String& holder);

    explicit NamedLock (juce::File lockFile);

private:
    // Polls one file lock until it is taken, busy at the deadline, or unavailable; any
    // result but "locked" leaves the file closed.
    static platform::FileLock::Result pollUntil (platform::FileLock& lock, std::chrono::steady_clock::time_point deadline);

    platform::PriorityMutex mutex;
    platform::FileLock fileLock;
    platform::FileLock turnLock; // <lock file>.turn: held by the one process waiting next
    const juce::File file;
    std::atomic<std::thread::id> owner {};
    int depth = 0;
    std::mutex noteLock; // guards note
    juce::String note;   // the present holder's description, while it is held here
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
