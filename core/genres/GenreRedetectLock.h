#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace quillo
{
class NamedLock;
}

// The two locks of genre re-detection on one data folder, named
// "QuilloGenreJob_" / "QuilloGenreJournal_" + the folder hash so that every
// process of the system (plug-ins and the tool program) computes the same names.
// Order: the journal lock may be taken while the job lock is held, never the reverse.
namespace GenreRedetectLockNames
{
// The 64-bit string hash (h = h * 101 + code point) of the full path, lower-case hex.
juce::String folderHash (const juce::File& dataFolder);
juce::String jobLockName (const juce::File& dataFolder);
juce::String journalLockName (const juce::File& dataFolder);
} // namespace GenreRedetectLockNames

// At most one re-detection job per data folder across all processes, and one per
// process whatever the folder; a second attempt never waits. The job runs only
// when `held`. Create and destroy it on the job's own thread.
class GenreRedetectJobLock
{
public:
    explicit GenreRedetectJobLock (const juce::File& dataFolder);
    ~GenreRedetectJobLock();

    GenreRedetectJobLock (const GenreRedetectJobLock&) = delete;
    GenreRedetectJobLock& operator= (const GenreRedetectJobLock&) = delete;

    bool isHeld() const { return held; }

private:
    quillo::NamedLock* lock = nullptr; // set only when this object claimed the process flag
    bool claimedFlag = false;
    bool held = false;

    static std::atomic<bool> jobTakenInThisProcess;
};

// Guards one read-modify-write of the journal file: every journal user of the
// process waits for the others without limit, then up to 2000 ms for other
// processes. Readers and writers check `held` before trusting or changing the
// file. Any thread; create and destroy it on the same thread.
class GenreRedetectJournalLock
{
public:
    static constexpr int otherProcessWaitMs = 2000;

    explicit GenreRedetectJournalLock (const juce::File& dataFolder);
    ~GenreRedetectJournalLock();

    GenreRedetectJournalLock (const GenreRedetectJournalLock&) = delete;
    GenreRedetectJournalLock& operator= (const GenreRedetectJournalLock&) = delete;

    bool isHeld() const { return held; }

private:
    static std::mutex& journalMutex();

    std::unique_lock<std::mutex> inProcess;
    quillo::NamedLock& lock;
    bool held = false;
};
