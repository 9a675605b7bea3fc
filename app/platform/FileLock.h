#pragma once

#include <juce_core/juce_core.h>

namespace quillo::platform
{
// An exclusive lock on a file that other processes see: an open-file-description
// lock, so it is held by this object alone (not the whole process) and closing
// some other descriptor of the file does not drop it. One thread at a time.
class FileLock
{
public:
    enum class Result
    {
        locked,
        busy,       // another holder has it
        unavailable // the lock file cannot be opened
    };

    explicit FileLock (juce::File lockFile);
    ~FileLock();

    FileLock (const FileLock&) = delete;
    FileLock& operator= (const FileLock&) = delete;

    // One attempt, without waiting. Creates the lock's folder (0700) and file (0600).
    Result tryLock();
    // Releases the lock (emptying its note first) or, after a busy attempt, the file.
    void unlock();
    // After an unavailable attempt: why the lock file could not be opened, with the
    // folder that could not be written when that is the reason ("<folder>: read-only volume").
    juce::String unavailableCause() const;

    // A short note of who holds the lock, written into the lock file while it is held, so a
    // process that waits in vain can say what it waited for. The holder only.
    void writeNote (const juce::String& text);
    // The note in a lock file as its holder left it; empty when there is none or it cannot
    // be read. Any process, any thread; never disturbs the lock.
    static juce::String readNote (const juce::File& lockFile);

private:
    juce::File file;
    int fd = -1;
    bool locked = false;
    bool noted = false; // a note was written while locked
    int openError = 0;  // errno of the last failed open
};
} // namespace quillo::platform
