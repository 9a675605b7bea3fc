/*
 * Builds the lock names from the data folder's path and takes the two locks in two stages, first
 * within the process and then across processes. Both are released in the opposite order when the
 * object is destroyed.
 */
#include "core/genres/GenreRedetectLock.h"

#include "app/locks/NamedLock.h"

namespace
{
quillo::NamedLock& namedLock (const juce::File& dataFolder, const juce::String& name)
{
    return quillo::NamedLock::forFile (quillo::NamedLock::lockFileFor (dataFolder, name));
}
} // namespace

namespace GenreRedetectLockNames
{
juce::String folderHash (const juce::File& dataFolder)
{
    // Over code points, not bytes, so every process agrees on non-ASCII paths.
    std::uint64_t hash = 0;
    // For the text "/a" this gives 47 * 101 + 97 = 4844, so "12ec". Long paths wrap at 64 bits,
    // which is well defined for unsigned numbers.
    const auto path = dataFolder.getFullPathName();
    for (auto p = path.getCharPointer(); ! p.isEmpty();)
        hash = hash * 101u + (std::uint64_t) p.getAndAdvance();
    return juce::String::toHexString ((juce::int64) hash);
}

juce::String jobLockName (const juce::File& dataFolder)
{
    return "QuilloGenreJob_" + folderHash (dataFolder);
}

juce::String journalLockName (const juce::File& dataFolder)
{
    return "QuilloGenreJournal_" + folderHash (dataFolder);
}
} // namespace GenreRedetectLockNames

std::atomic<bool> GenreRedetectJobLock::jobTakenInThisProcess { false };

GenreRedetectJobLock::GenreRedetectJobLock (const juce::File& dataFolder)
{
    // Testing and setting in one step lets only one of two threads see false. The loser leaves
    // claimedFlag false, so its destructor doesn't clear the winner's flag.
    if (jobTakenInThisProcess.exchange (true))
        return; // another job of this process runs, for whatever folder

    claimedFlag = true;
    lock = &namedLock (dataFolder, GenreRedetectLockNames::jobLockName (dataFolder));
    held = lock->enter (0);
}

GenreRedetectJobLock::~GenreRedetectJobLock()
{
    // The named lock goes first: with the flag cleared earlier, a new job here could find that
    // lock still taken and give up, as it doesn't wait.
    if (held)
        lock->exit();
    if (claimedFlag)
        jobTakenInThisProcess.store (false);
}

std::mutex& GenreRedetectJournalLock::journalMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Members are initialised in declaration order, so the mutex is held before the wait for other
// processes begins; keep that order in the class.
GenreRedetectJournalLock::GenreRedetectJournalLock (const juce::File& dataFolder)
    : inProcess (journalMutex()),
      lock (namedLock (dataFolder, GenreRedetectLockNames::journalLockName (dataFolder))),
      held (lock.enter (otherProcessWaitMs))
{
}

GenreRedetectJournalLock::~GenreRedetectJournalLock()
{
    if (held)
        lock.exit();
    // The in-process mutex is released last, by the unique_lock member.
}
