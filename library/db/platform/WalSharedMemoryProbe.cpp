/*
 * Tests whether another holder's lock covers one byte of the file, without taking a lock itself.
 */
#include "library/db/platform/WalSharedMemoryProbe.h"

#include <fcntl.h>
#include <unistd.h>

namespace WalSharedMemoryProbe
{
namespace
{
    constexpr off_t deadManSwitchByte = 128;
}

bool isHeldOpen (const juce::File& sharedMemoryFile)
{
    const int fd = ::open (sharedMemoryFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct flock probe {};
    // A write lock conflicts with shared locks too, so asking for one reveals any reader; the call
    // sets l_type to F_UNLCK when nothing conflicts.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = deadManSwitchByte;
    probe.l_len = 1;
#if defined(F_OFD_GETLK)
    // An open-file-description probe also sees record locks of this same process.
    const int rc = ::fcntl (fd, F_OFD_GETLK, &probe);
#else
    const int rc = ::fcntl (fd, F_GETLK, &probe);
#endif
    ::close (fd);
    return rc == 0 && probe.l_type != F_UNLCK;
}
} // namespace WalSharedMemoryProbe
