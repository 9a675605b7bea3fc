/*
 * Takes a write lock on a file with F_OFD_SETLK and keeps the descriptor that carries it. When
 * another holder has the lock, tryLock leaves the descriptor open, so the next attempt only asks
 * again. unlock, which the destructor also calls, empties a written note and closes the
 * descriptor. The note lives in the lock file itself, and readNote reads it without taking the
 * lock.
 */
#include "app/platform/FileLock.h"

#include "app/platform/FileErrors.h"
#include "app/platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo::platform
{
FileLock::FileLock (juce::File lockFile) : file (std::move (lockFile)) {}

FileLock::~FileLock()
{
    unlock();
}

FileLock::Result FileLock::tryLock()
{
    if (fd < 0)
    {
        createFolderTree (file.getParentDirectory(), 0700);

        fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            openError = errno;
            return Result::unavailable;
        }
    }

    // The zeroed start and length with SEEK_SET cover the whole file, however long it grows;
    // F_OFD_SETLK also requires l_pid to be zero.
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    if (::fcntl (fd, F_OFD_SETLK, &region) == 0)
    {
        locked = true;
        return Result::locked;
    }

    // Either errno can mean a conflicting lock. Any other failure closes the file, so the next
    // attempt opens it again.
    const bool busy = errno == EAGAIN || errno == EACCES;
    if (! busy)
    {
        openError = errno;
        ::close (fd);
        fd = -1;
        return Result::unavailable;
    }
    return Result::busy;
}

void FileLock::unlock()
{
    // A note left behind would name a holder that is gone.
    if (locked && noted && fd >= 0)
        (void) ::ftruncate (fd, 0);
    locked = noted = false;
    // Closing the only descriptor of the description releases its lock.
    if (fd >= 0)
        ::close (fd);
    fd = -1;
}

juce::String FileLock::unavailableCause() const
{
    const auto folder = file.getParentDirectory();
    // The folder is asked at the time of this call; the errno kept from the attempt is used only
    // when the folder turns out writable.
    if (const auto unwritable = writeFailureCause (folder); unwritable.isNotEmpty())
        return folder.getFullPathName() + ": " + unwritable;
    return file.getFullPathName() + ": " + describeFileError (openError);
}

void FileLock::writeNote (const juce::String& text)
{
    if (! locked || fd < 0)
        return;
    const auto bytes = text.toStdString();
    // Set before the write, so unlock empties the file even when only part of the note was
    // written.
    noted = true;
    if (::ftruncate (fd, 0) == 0)
        (void) ::pwrite (fd, bytes.data(), bytes.size(), 0);
}

juce::String FileLock::readNote (const juce::File& lockFile)
{
    // A descriptor of its own: an open-file-description lock is not dropped by closing it.
    const int reader = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return {};
    char buffer[512];
    const auto count = ::pread (reader, buffer, sizeof (buffer), 0);
    ::close (reader);
    // Another program may have written anything there.
    if (count <= 0 || ! juce::CharPointer_UTF8::isValidString (buffer, (int) count))
        return {};
    return juce::String::fromUTF8 (buffer, (int) count).trim();
}
} // namespace quillo::platform
