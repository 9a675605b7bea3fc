/*
 * Opens an existing file, reserves its blocks and closes it, reporting the first step that failed
 * with its error text. The file is not created here.
 */
#include "app/platform/ReservedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillo::platform
{
ReserveResult reserveFileSize (const juce::File& file, juce::int64 size)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return { ReserveResult::Step::open, std::strerror (errno) };

#if defined(__APPLE__)
    // No posix_fallocate here: reserve what the file system allows, then set the length.
    fstore_t store { F_ALLOCATEALL, F_PEOFPOSMODE, 0, (off_t) size, 0 };
    ::fcntl (fd, F_PREALLOCATE, &store);
    const int rc = ::ftruncate (fd, (off_t) size) == 0 ? 0 : errno;
#else
    // posix_fallocate returns its error number instead of setting errno, so rc is what gets tested
    // and later turned into text.
    int rc = 0;
    do
        rc = ::posix_fallocate (fd, 0, (off_t) size);
    while (rc == EINTR);
#endif
    if (rc != 0)
    {
        ::close (fd);
        return { ReserveResult::Step::size, std::strerror (rc) };
    }

    if (::close (fd) != 0)
        return { ReserveResult::Step::close, std::strerror (errno) };
    return {};
}
} // namespace quillo::platform
