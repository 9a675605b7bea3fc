/*
 * Turns errno values into short phrases, and finds causes by asking the system afresh: access for
 * permissions, statvfs for free blocks, a real open or opendir where the attempt itself is the
 * test. The answers describe the moment of the call, not that of an earlier failure. An empty
 * string means that no obstacle was found, which withCause passes through as the text alone.
 */
#include "app/platform/FileErrors.h"

#include "app/text/Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quillo::platform
{
juce::String describeFileError (int error)
{
    switch (error)
    {
        case ENOSPC: return "disk full";
        case EDQUOT: return "disk quota exceeded";
        case EACCES:
        case EPERM: return "permission denied";
        case ENOENT: return "file not found";
        case EROFS: return "read-only volume";
        case EIO: return "input/output error";
        case EFBIG: return "file too large";
        case EISDIR: return "is a folder";
        case ENAMETOOLONG: return "name too long";
        default: break;
    }
    char buffer[256] = {};
    // The GNU form: the text may sit in the buffer or elsewhere.
    const char* text = ::strerror_r (error, buffer, sizeof (buffer));
    const auto described = text::decodeUtf8Replacing (text != nullptr ? text : "unknown error");
    // Only the first character is lowered, so "No such device" becomes "no such device" and names
    // later in the text keep their capitals.
    return described.substring (0, 1).toLowerCase() + described.substring (1);
}

juce::String withCause (const juce::String& text, const juce::String& cause)
{
    return cause.isEmpty() ? text : text + " (" + cause + ")";
}

namespace
{
// The folder, or while it does not exist, its nearest existing parent.
juce::File nearestExisting (const juce::File& folder)
{
    auto existing = folder;
    // The root is its own parent, which ends the climb when nothing on the way is a folder. For
    // /a/b/c with only /a present the result is /a.
    while (! existing.isDirectory() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();
    return existing;
}
} // namespace

juce::String writeFailureCause (const juce::File& folder)
{
    // A read-only volume refuses root too: access(2) asks the mount as well as the bits.
    if (::access (nearestExisting (folder).getFullPathName().toRawUTF8(), W_OK | X_OK) == 0)
        return {};
    return describeFileError (errno);
}

juce::String noRoomCause (const juce::File& folder)
{
    // Permission is asked first, so a volume that is both read-only and full is reported as
    // read-only.
    if (const auto refused = writeFailureCause (folder); refused.isNotEmpty())
        return refused;
    struct statvfs volume {};
    // f_bavail leaves out blocks reserved for root, so a volume with only those left counts as
    // full. A failed statvfs gives no cause.
    if (::statvfs (nearestExisting (folder).getFullPathName().toRawUTF8(), &volume) == 0 && volume.f_bavail == 0)
        return describeFileError (ENOSPC);
    return {};
}

juce::String fileAccessCause (const juce::File& file, bool writing)
{
    if (::access (file.getFullPathName().toRawUTF8(), writing ? W_OK : R_OK) == 0)
        return {};
    return describeFileError (errno);
}

juce::String readFailureCause (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return describeFileError (errno);
    // One byte is read because open can succeed where reading fails: a folder opens with O_RDONLY,
    // but the read gives EISDIR. An empty file reads 0 bytes, which is no error.
    char first = 0;
    ssize_t got = -1;
    do
        got = ::read (fd, &first, 1);
    while (got < 0 && errno == EINTR);
    // Kept before close, which may change errno.
    const int error = got < 0 ? errno : 0;
    ::close (fd);
    return error != 0 ? describeFileError (error) : juce::String();
}

juce::String folderListFailureCause (const std::string& folderPath)
{
    if (DIR* dir = ::opendir (folderPath.c_str()))
    {
        ::closedir (dir);
        return {};
    }
    const int error = errno;
    // A folder that went (or became a file) since it was found is gone, not unreadable.
    if (error == ENOENT || error == ENOTDIR)
        return {};
    return describeFileError (error);
}
} // namespace quillo::platform
