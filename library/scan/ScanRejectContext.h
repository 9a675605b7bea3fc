#pragma once

#include "library/scan/CorruptedFileInfo.h"

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace LibraryScan
{
// One scan run's rejects: the paths not to analyse again in this run and the
// corrupted files with their reasons. Every corrupted file is also appended at
// once to "corrupted.log". One context per run, shared by all the run's
// analysis threads: every operation takes the lock for its own duration only.
class ScanRejectContext
{
public:
    void addSkip (const juce::String& path);
    bool isSkipped (const juce::String& path) const;

    // Appends the entry, then writes the log line outside the lock.
    void recordCorrupted (const juce::String& path, const juce::String& reason);

    int getCorruptedCount() const;
    std::vector<CorruptedFileInfo> getCorruptedFiles() const;

private:
    juce::CriticalSection lock;
    std::unordered_set<std::string> skipped; // UTF-8 paths
    std::vector<CorruptedFileInfo> corrupted; // in recording order; repeats kept
};
} // namespace LibraryScan
