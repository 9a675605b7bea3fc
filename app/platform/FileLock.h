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
    void unlock();

private:
    juce::File file;
    int fd = -1;
};
} // namespace quillo::platform
