#pragma once

#include <juce_core/juce_core.h>

namespace quillo
{
class NamedLock;
}

// The cross-process library lock, keyed by the database file: excludes other threads
// of this process and other processes at once, or holds nothing after its time-out.
// Taken by maintenance and bulk library work; ordinary reads and writes rely on SQLite.
// Lives on the taker's stack and is released on the thread that took it; any thread may
// take one. The same thread may nest locks for one file.
class ScopedLibraryDbLock
{
public:
    // One per canonical key per process; lives until the process exits.
    struct LockPair
    {
        explicit LockPair (quillo::NamedLock& lock) : processLock (lock) {}

        quillo::NamedLock& processLock; // other processes (and other threads)
        juce::CriticalSection localLock; // other threads of this process, recursive
    };

    // Acquires both parts within timeoutMs (a negative time-out counts as 0: one attempt
    // at each part), or neither. `holder` says what takes it ("a library scan"), for the
    // takers that wait in vain meanwhile.
    ScopedLibraryDbLock (const juce::File& databaseFile, int timeoutMs, const juce::String& holder = "a library task");
    ~ScopedLibraryDbLock();

    ScopedLibraryDbLock (const ScopedLibraryDbLock&) = delete;
    ScopedLibraryDbLock& operator= (const ScopedLibraryDbLock&) = delete;

    // True when the whole lock is held.
    bool isHeld() const noexcept { return held; }
    const juce::String& getLockName() const noexcept { return lockName; }
    // When not held: what held the lock at the time-out, as its holder described itself
    // ("a library scan (QuilloMCP, pid 812)"); empty when that could not be told.
    const juce::String& getBlockingHolder() const noexcept { return blockingHolder; }
    // When not held because the lock file cannot be made: why, naming the folder that
    // cannot be written ("/data/locks: read-only volume"); empty otherwise.
    const juce::String& getUnavailableCause() const noexcept { return unavailableCause; }

    // The database file's full path after following at most 16 symbolic links.
    static juce::String canonicalKeyFor (const juce::File& databaseFile);
    // "QuilloLibDb_" and the key's 64-bit hash in lower-case hex; the same in every process.
    static juce::String lockNameFor (const juce::String& canonicalKey);
    static LockPair* pairForPath (const juce::String& canonicalKey);

    void logTimeout() const;

private:
    juce::String canonicalKey;
    LockPair* pair = nullptr;
    quillo::NamedLock* processLock = nullptr;
    juce::String lockName;
    juce::String blockingHolder;
    juce::String unavailableCause;
    int timeoutMs = 0;
    bool localHeld = false;
    bool held = false;
};
