#pragma once

#include "app/usage/UsageDiskState.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace quillo
{
class NamedLock;
}

// The two usage files of a data folder, "usage_counts.json" and
// "usage_install.json", and the locks every process reads and writes them under:
// this process's file lock, then the system-wide "QuilloUsageAnalyticsLock".
// Any thread; the *Locked operations only inside withLocks.
class UsageStore
{
public:
    explicit UsageStore (const juce::File& dataFolder);

    const juce::File& countsFile() const { return counts; }
    const juce::File& installFile() const { return install; }

    // Runs `work` holding both locks, waiting without a time limit. When the
    // named lock cannot be set up at all, logs `failureLine`, skips the work and
    // returns false.
    bool withLocks (const juce::String& failureLine, const std::function<void()>& work);

    // A missing, unparsable or non-object file reads as an empty state.
    UsageDiskState readCountsLocked() const;
    // Replaces the file; false (logged) when it could not be written.
    bool writeCountsLocked (const UsageDiskState& state) const;
    // Empties counts, sessions, period and claim of an existing file.
    void purgeCountsLocked() const;
    // The stored install id, or a new one written now (used even when that write fails).
    juce::String ensureInstallIdLocked() const;

private:
    juce::CriticalSection fileLock;
    quillo::NamedLock& usageLock;
    juce::File counts;
    juce::File install;
};
