/*
 * Takes a lock in three steps: a mutex against threads of this process, a turn file that queues
 * processes, then the lock file itself. forName and forFile hand out one shared object per path,
 * and each successful enter needs an exit on the same thread. The owner id lets that thread enter
 * again by raising a depth count; the lock file and the mutex are released when the count is back
 * at 0.
 */
#include "app/locks/NamedLock.h"

#include "app/paths/PathProvider.h"
#include "app/platform/ProcessInfo.h"

#include <map>
#include <memory>
#include <mutex>

namespace quillo
{
juce::File NamedLock::lockFileFor (const juce::File& dataFolder, const juce::String& name)
{
    return dataFolder.getChildFile ("locks").getChildFile (name);
}

NamedLock& NamedLock::forName (const juce::String& name)
{
    return forFile (lockFileFor (PathProvider::defaultDataFolder(), name));
}

NamedLock& NamedLock::forFile (const juce::File& lockFile)
{
    static std::mutex registryMutex;
    static std::map<juce::String, std::unique_ptr<NamedLock>> registry;

    const std::lock_guard<std::mutex> guard (registryMutex);
    // The map owns each object and drops none, so the returned reference stays valid until statics
    // are destroyed at exit.
    auto& slot = registry[lockFile.getFullPathName()];
    if (slot == nullptr)
        slot = std::make_unique<NamedLock> (lockFile);
    return *slot;
}

NamedLock::NamedLock (juce::File lockFile)
    : fileLock (lockFile), turnLock (lockFile.getSiblingFile (lockFile.getFileName() + ".turn")), file (std::move (lockFile))
{
}

juce::String NamedLock::describeTaker (const juce::String& holder)
{
    static const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
    return (holder.isNotEmpty() ? holder + " " : juce::String()) + "(" + program + ", pid "
           + juce::String (platform::currentProcessId()) + ")";
}

juce::String NamedLock::describeHolder()
{
    {
        const std::lock_guard<std::mutex> guard (noteLock);
        if (note.isNotEmpty())
            return note;
    }
    return platform::FileLock::readNote (file);
}

// Tries the lock before looking at the clock, so a deadline already past still gets one attempt.
platform::FileLock::Result NamedLock::pollUntil (platform::FileLock& lock, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        const auto result = lock.tryLock();
        if (result != platform::FileLock::Result::busy || std::chrono::steady_clock::now() >= deadline)
        {
            if (result != platform::FileLock::Result::locked)
                lock.unlock();
            return result;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

bool NamedLock::enter (int timeoutMs, const juce::String& holder, juce::String* unavailable)
{
    const auto self = std::this_thread::get_id();
    // Only this thread can have stored its own id, so depth needs no further guard. A nested entry
    // ignores the timeout and the new holder text.
    if (owner.load() == self)
    {
        ++depth;
        return true;
    }

    // All three waits share one deadline: with 100 ms, 60 spent on the mutex leave 40 for the two
    // files. A negative timeout counts as 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
    if (! mutex.lockUntil (deadline))
        return false;

    // Waiters queue on the turn file first: a holder that lets go and comes straight back
    // (a scan's write batches) then waits behind a process that already waits, instead of
    // winning every race against the waiter's poll. A turn file that cannot be opened
    // only loses that order.
    const auto queued = pollUntil (turnLock, deadline);
    if (queued == platform::FileLock::Result::busy)
    {
        mutex.unlock();
        return false;
    }
    const auto result = pollUntil (fileLock, deadline);
    // Given up whether or not the lock was taken, so the next waiting process can move up.
    turnLock.unlock();
    if (result != platform::FileLock::Result::locked)
    {
        if (result == platform::FileLock::Result::unavailable && unavailable != nullptr)
            *unavailable = fileLock.unavailableCause();
        fileLock.unlock();
        mutex.unlock();
        return false;
    }

    owner.store (self);
    depth = 1;
    if (holder.isNotEmpty())
    {
        const auto description = describeTaker (holder);
        fileLock.writeNote (description);
        const std::lock_guard<std::mutex> guard (noteLock);
        note = description;
    }
    return true;
}

void NamedLock::exit()
{
    if (owner.load() != std::this_thread::get_id())
    {
        jassertfalse;
        return;
    }
    if (--depth > 0)
        return;

    {
        const std::lock_guard<std::mutex> guard (noteLock);
        note = {};
    }
    // Cleared while the mutex is still held; done later, it could wipe out the id stored by the
    // next owner.
    owner.store ({});
    fileLock.unlock();
    mutex.unlock();
}

// A failed enter leaves entered false, so the destructor does not exit a lock it never got.
ScopedNamedLock::ScopedNamedLock (NamedLock& l, int timeoutMs) : lock (l), entered (l.enter (timeoutMs)) {}

ScopedNamedLock::~ScopedNamedLock()
{
    if (entered)
        lock.exit();
}
} // namespace quillo
