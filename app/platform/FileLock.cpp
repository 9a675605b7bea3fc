#include "app/platform/FileLock.h"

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
            return Result::unavailable;
    }

    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    if (::fcntl (fd, F_OFD_SETLK, &region) == 0)
        return Result::locked;

    const bool busy = errno == EAGAIN || errno == EACCES;
    if (! busy)
    {
        ::close (fd);
        fd = -1;
        return Result::unavailable;
    }
    return Result::busy;
}

void FileLock::unlock()
{
    // Closing the only descriptor of the description releases its lock.
    if (fd >= 0)
        ::close (fd);
    fd = -1;
}
} // namespace quillo::platform
