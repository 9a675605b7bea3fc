/*
 * Mounts a size-limited tmpfs on an emptied folder and lets a test use up its space and free it
 * again. The constructor stops at the first step that fails, with the reason in `failure` and
 * `mounted` still false.
 */
#include "tests/support/SmallVolume.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quillo::test
{
namespace
{
juce::File fillerOf (const juce::File& root) { return root.getChildFile (".filler"); }
} // namespace

SmallVolume::SmallVolume (const juce::File& folderToUse, juce::int64 bytes) : root (folderToUse)
{
    root.deleteRecursively();
    if (! root.createDirectory())
    {
        failure = "cannot create " + root.getFullPathName();
        return;
    }
    // The thread's own namespace, whose mounts do not reach back to the system's.
    if (::unshare (CLONE_NEWNS) != 0 || ::mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    {
        failure = juce::String ("no private mount namespace: ") + juce::String (std::strerror (errno));
        return;
    }
    const auto options = "size=" + juce::String (bytes);
    if (::mount ("quillo-test", root.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, options.toRawUTF8()) != 0)
    {
        failure = juce::String ("cannot mount a tmpfs: ") + juce::String (std::strerror (errno));
        return;
    }
    mounted = true;
}

SmallVolume::~SmallVolume()
{
    // Detaching works even while a file on the volume is open, where a plain unmount would fail as
    // busy.
    if (mounted)
        ::umount2 (root.getFullPathName().toRawUTF8(), MNT_DETACH);
}

void SmallVolume::fillLeaving (juce::int64 leave)
{
    // Zero when less than `leave` is free; with 1000000 bytes free and 4096 to leave, the filler
    // gets 995904.
    const auto size = juce::jmax<juce::int64> (0, freeBytes() - leave);
    // The blocks are reserved with posix_fallocate, since merely setting the length would make a
    // sparse file that takes no space.
    const int fd = ::open (fillerOf (root).getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::posix_fallocate (fd, 0, (off_t) size);
    ::close (fd);
}

void SmallVolume::freeSpace()
{
    fillerOf (root).deleteFile();
}

juce::int64 SmallVolume::freeBytes() const
{
    struct statvfs info {};
    // A failed query reads the same as a full volume.
    if (::statvfs (root.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;
    return (juce::int64) info.f_bavail * (juce::int64) info.f_frsize;
}
} // namespace quillo::test
