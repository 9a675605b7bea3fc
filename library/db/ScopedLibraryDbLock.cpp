/*
 * Takes a library lock in two stages: first the recursive lock shared by this process's threads,
 * then the named lock between processes. Both come from a registry keyed by the resolved database
 * path, so takers of one file meet at the same pair. The constructor spends one time budget across
 * both stages, and the destructor releases in reverse order.
 */
#include "library/db/ScopedLibraryDbLock.h"

#include "app/locks/NamedLock.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileIdentity.h"

#include <map>
#include <memory>

namespace
{
constexpr int maxSymbolicLinks = 16;
constexpr int localPollMs = 5;
} // namespace

ScopedLibraryDbLock::ScopedLibraryDbLock (const juce::File& databaseFile, int timeout, const juce::String& holder)
    : canonicalKey (canonicalKeyFor (databaseFile)),
      pair (pairForPath (canonicalKey)),
      processLock (&pair->processLock),
      lockName (lockNameFor (canonicalKey)),
      timeoutMs (juce::jmax (0, timeout))
{
    // The counter is unsigned, so the difference stays right when it wraps. With a time-out of 200
    // ms and 150 spent on the local lock, 50 remain for the process lock.
    const auto start = juce::Time::getMillisecondCounter();
    auto elapsed = [start] { return (int) (juce::Time::getMillisecondCounter() - start); };

    while (! pair->localLock.tryEnter())
    {
        if (elapsed() >= timeoutMs)
        {
            blockingHolder = processLock->describeHolder();
            logTimeout();
            return;
        }
        juce::Thread::sleep (localPollMs);
    }
    localHeld = true;

    // At least one attempt, also when the local part used up a short time-out: a
    // millisecond tick in between must not fail a free lock.
    held = processLock->enter (juce::jmax (0, timeoutMs - elapsed()), holder, &unavailableCause);

    if (! held)
    {
        // Gives the local half back at once, so a failed taker does not block this process's other
        // threads while the object lives.
        pair->localLock.exit();
        localHeld = false;
        if (unavailableCause.isNotEmpty())
        {
            QuilloLog::write ("Library DB lock " + lockName + " unavailable: " + unavailableCause);
            return;
        }
        blockingHolder = processLock->describeHolder();
        logTimeout();
    }
}

ScopedLibraryDbLock::~ScopedLibraryDbLock()
{
    if (held)
        processLock->exit();
    if (localHeld)
        pair->localLock.exit();
}

juce::String ScopedLibraryDbLock::canonicalKeyFor (const juce::File& databaseFile)
{
    // Resolving links first lets two paths to one database share a lock.
    return quillo::platform::followSymbolicLinks (databaseFile, maxSymbolicLinks).getFullPathName();
}

juce::String ScopedLibraryDbLock::lockNameFor (const juce::String& key)
{
    return "QuilloLibDb_" + juce::String::toHexString (key.hashCode64());
}

ScopedLibraryDbLock::LockPair* ScopedLibraryDbLock::pairForPath (const juce::String& key)
{
    static juce::CriticalSection registryLock;
    static std::map<juce::String, std::unique_ptr<LockPair>> registry;

    // Held only for the lookup, never while a lock is waited for.
    const juce::ScopedLock scope (registryLock);
    auto& entry = registry[key];
    // Entries are never erased and each pair has its own allocation, so the returned pointer stays
    // valid as the map grows.
    if (entry == nullptr)
        entry = std::make_unique<LockPair> (quillo::NamedLock::forName (lockNameFor (key)));
    return entry.get();
}

void ScopedLibraryDbLock::logTimeout() const
{
    QuilloLog::write ("Library DB lock timeout for " + lockName + " after " + juce::String (timeoutMs) + "ms");
}
