/*
 * Wraps POSIX file calls for juce::File paths, reporting results through return values rather than
 * exceptions. Byte writes pass through writeWhole, except in replaceWithBytes, which uses a JUCE
 * stream. Where an existing file must be kept, the system's own exclusive operations (O_EXCL,
 * RENAME_NOREPLACE, link) decide wherever the file system offers them, since a separate check
 * could be outdated by the time of the rename. The staged functions fill a temporary file first
 * and give it the target's name last. Much of the control flow branches on errno, so it has to be
 * read or saved before another call can change it.
 */
#include "app/platform/FileSystem.h"

#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileErrors.h"
#include "app/text/Utf8Text.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillo::platform
{
namespace
{
// Every byte, retrying interrupted writes; false with errno set on failure.
bool writeWhole (int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    size_t written = 0;
    while (written < size)
    {
        // One write may take fewer bytes than asked: with 10 to write and 4 taken, the next round
        // starts at offset 4 and asks for 6. A size of 0 skips the loop and succeeds.
        const auto n = ::write (fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A write that returns 0 sets no errno, so one is supplied: copyDescriptor passes
            // errno on, and a leftover 0 there would read as success.
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += (size_t) n;
    }
    return true;
}

// writeWhole, then closes the descriptor.
bool writeWholeAndClose (int fd, const void* data, size_t size)
{
    const bool ok = writeWhole (fd, data, size);
    // The close stands first in the condition so the descriptor is released after a failed write
    // too; a failing close also makes the result false.
    return ::close (fd) == 0 && ok;
}

// Every byte from one descriptor to the other: 0, or the errno of the failing read or write.
int copyDescriptor (int from, int to)
{
    std::vector<char> buffer (65536);
    for (;;)
    {
        const auto got = ::read (from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        // Zero bytes mean the end of the source, so an empty source succeeds without a write.
        if (got == 0)
            return 0;
        if (! writeWhole (to, buffer.data(), (size_t) got))
            return errno;
    }
}

// Process-wide, and atomic because any thread may be renaming; 0 lets the real system call run.
std::atomic<int> injectedLinkError { 0 };
std::atomic<int> injectedRenameError { 0 };

int linkOrInjected (const char* from, const char* to)
{
    // Sets errno and gives -1 just as link(2) would, so noReplaceRename takes the same branches
    // for an injected failure as for a real one.
    if (const int error = injectedLinkError.load(); error != 0)
        return (errno = error), -1;
    return ::link (from, to);
}

int renameNoReplaceOrInjected (const char* from, const char* to)
{
    if (const int error = injectedRenameError.load(); error != 0)
        return (errno = error), -1;
    return ::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// link(2) errors that mean the file system makes no hard links here, as opposed
// to a refusal (permissions, missing folder) that a plain rename would meet too.
bool cannotLink (int error)
{
    // ENOTSUP and EOPNOTSUPP are one number on Linux but may differ on other systems, so both are
    // listed.
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP
           || error == EINVAL;
}
} // namespace

bool appendToFile (const juce::File& file, const void* data, size_t size)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    return writeWholeAndClose (fd, data, size);
}

bool createFileExclusively (const juce::File& file, const void* data, size_t size, int mode)
{
    // O_EXCL joins the existence check and the creation in one step, and refuses a symbolic link
    // at the path as well. The process's umask can still clear bits of the mode.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, (mode_t) mode);
    if (fd < 0)
        return false;
    return writeWholeAndClose (fd, data, size);
}

bool setPermissions (const juce::File& item, int mode)
{
    return ::chmod (item.getFullPathName().toRawUTF8(), (mode_t) mode) == 0;
}

juce::File symbolicLinkTarget (const juce::File& item)
{
    char buffer[4096];
    const auto length = ::readlink (item.getFullPathName().toRawUTF8(), buffer, sizeof (buffer));
    // readlink adds no terminating null and cuts a long target silently. A result that fills the
    // buffer may therefore be cut, so 4095 bytes is the longest target accepted.
    if (length <= 0 || (size_t) length >= sizeof (buffer) || ! text::isValidUtf8 (buffer, (size_t) length))
        return {};
    const auto target = juce::String::fromUTF8 (buffer, (int) length);
    if (target.startsWithChar ('/'))
        return juce::File (target);
    return fileBelow (item.getParentDirectory(), target);
}

juce::File linkedTarget (const juce::File& item)
{
    return item.isSymbolicLink() ? symbolicLinkTarget (item) : item;
}

int permissionBits (const juce::File& item)
{
    // Callers must test for -1 before using the bits: masked with anything, it would look like a
    // full set.
    struct stat info {};
    if (::stat (item.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return (int) (info.st_mode & 07777);
}

bool renameReplacing (const juce::File& source, const juce::File& target)
{
    return ::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

bool replaceWithBytes (const juce::File& target, const void* data, size_t size)
{
    TemporaryFiles::Staged staged (target);
    {
        // The inner block ends the stream's life, and so closes the file, before its length is
        // read and it is renamed. For size 0 nothing is written; opening has already created the
        // empty file.
        juce::FileOutputStream stream (staged.getFile());
        if (! stream.openedOk())
            return false;
        if (size > 0 && ! stream.write (data, size))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    // A short write in the final flush (a size limit, a full disk) leaves the stream's
    // status clean: only the file's length tells.
    return staged.getFile().getSize() == (juce::int64) size && staged.replaceTarget();
}

bool createFolderTree (const juce::File& folder, int mode)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    // The recursion ends at an existing folder or at the root, whose parent is itself. Only the
    // last folder gets the caller's mode: for "/a/b/c" with 0700 and only "/a" present, "/a/b" is
    // made with 0755 and "/a/b/c" with 0700.
    if (parent != folder && ! createFolderTree (parent, 0755))
        return false;
    // EEXIST can mean that another thread or process was quicker, or that a plain file has the
    // name; isDirectory tells the two apart.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), (mode_t) mode) == 0 || errno == EEXIST)
        return folder.isDirectory();
    return false;
}

juce::File plainChildFile (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\"))
        return {};
    // Trimming first keeps the root right: "/" becomes "", and the result is "/name" rather than
    // "//name".
    return juce::File (folder.getFullPathName().trimCharactersAtEnd ("/") + "/" + name);
}

juce::File fileBelow (const juce::File& folder, const juce::String& relativePath)
{
    if (folder == juce::File() || relativePath.isEmpty())
        return folder;
    return juce::File (folder.getFullPathName().trimCharactersAtEnd ("/") + "/" + relativePath);
}

ExactName checkExactName (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info {};
    // ENOTDIR means that a parent in the path is no folder, so the entry cannot exist. Other
    // errors, such as a denied search permission, prove nothing either way.
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ExactName::absent : ExactName::unknown;

    const auto name = file.getFileName();
    // The probe needs a spelling that differs only in case: "Loop.mid" is tried as "LOOP.MID", and
    // "LOOP.MID" as "loop.mid". A name like "123" has no variant, so the answer stays unknown.
    auto variant = name.toUpperCase();
    if (variant == name)
        variant = name.toLowerCase();
    if (variant == name)
        return ExactName::unknown;
    const auto variantPath = fileBelow (file.getParentDirectory(), variant).getFullPathName();
    struct stat other {};
    // The variant is missing although the name itself was found, so the folder tells letter case
    // apart and the first lookup matched exactly.
    if (::lstat (variantPath.toRawUTF8(), &other) != 0)
        return errno == ENOENT ? ExactName::present : ExactName::unknown;
    // The same entry under both spellings: the folder ignores case (or the two are
    // hard links), so only a listing can tell the name's exact spelling.
    return other.st_dev == info.st_dev && other.st_ino == info.st_ino ? ExactName::unknown : ExactName::present;
}

bool renameWithoutReplacing (const juce::File& source, const juce::File& target)
{
    const auto* from = source.getFullPathName().toRawUTF8();
    const auto* to = target.getFullPathName().toRawUTF8();
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS say that the flag is not supported here. Anything else, EEXIST included,
    // is a real refusal that the link below must not retry.
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // File systems without the flag: a hard link fails when the target exists.
    if (::link (from, to) != 0)
        return false;
    ::unlink (from);
    return true;
}

bool copyToNewFile (const juce::File& source, const juce::File& target, juce::String* cause)
{
    const auto fail = [cause] (int error)
    {
        if (cause != nullptr)
            *cause = describeFileError (error);
        return false;
    };
    const int in = ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail (errno);
    const auto* targetPath = target.getFullPathName().toRawUTF8();
    // A failure here leaves whatever stands at the target alone; the unlink further down is
    // reached only for a file that this call created.
    const int out = ::open (targetPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0)
    {
        // Saved because the close that follows may overwrite errno.
        const int error = errno;
        ::close (in);
        return fail (error);
    }
    int error = copyDescriptor (in, out);
    ::close (in);
    // A file system that writes back late reports a full disk only here.
    if (::close (out) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    ::unlink (targetPath);
    return fail (error);
}

bool copyWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile() || target == juce::File())
        return false;
    struct stat info {};
    // lstat also sees a dangling link, which existsAsFile would miss. The check spares a useless
    // copy; the rename at the end still decides if something appears in the meantime.
    if (::lstat (target.getFullPathName().toRawUTF8(), &info) == 0)
        return false;
    TemporaryFiles::Staged staged (target);
    // The target's name appears only after the copy is complete, because place runs the rename and
    // is reached only when copyToNewFile succeeded.
    return copyToNewFile (source, staged.getFile())
           && staged.place ([&target] (const juce::File& copy) { return renameWithoutReplacing (copy, target); });
}

bool moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile() || target == juce::File())
        return false;
    const auto* from = source.getFullPathName().toRawUTF8();
    const auto* to = target.getFullPathName().toRawUTF8();
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    // The source is deleted only after the copy has its final name, so a failed copy leaves the
    // source in place. True requires the deletion to succeed as well.
    if (errno == EXDEV)
        return copyWithoutReplacing (source, target) && source.deleteFile();
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link (from, to) == 0)
    {
        ::unlink (from);
        return true;
    }
    // Without the rename flag, the link may be the first call to report two file systems, so EXDEV
    // is handled here a second time.
    return errno == EXDEV && copyWithoutReplacing (source, target) && source.deleteFile();
}

bool samePath (const juce::File& a, const juce::File& b)
{
    if (a.getFullPathName() == b.getFullPathName())
        return true;
    struct stat first {}, second {};
    // Inode numbers are unique only within one device, so both must match. stat follows links, so
    // a symbolic link and its target count as the same item.
    return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync (fd) == 0;
    ::close (fd);
    return ok;
}

bool noReplaceRename (const juce::File& from, const juce::File& to, bool& targetExists)
{
    targetExists = false;
    errno = 0;
    const auto* fromPath = from.getFullPathName().toRawUTF8();
    const auto* toPath = to.getFullPathName().toRawUTF8();

    if (linkOrInjected (fromPath, toPath) == 0)
        return true;
    // Kept because the rename attempt overwrites errno, and the last step depends on why the link
    // failed.
    const int linkError = errno;
    if (linkError == EEXIST)
        return (targetExists = true), false;

    if (renameNoReplaceOrInjected (fromPath, toPath) == 0)
        return true;
    if (errno == EEXIST)
        return (targetExists = true), false;

    // A link refused for, say, a missing folder ends here. Only an error such as EPERM or EXDEV,
    // after the exclusive rename failed too, leads on to the check and plain rename.
    if (! cannotLink (linkError))
        return false;
    // A dangling link counts as taken: a plain rename would replace it.
    struct stat info {};
    if (::lstat (toPath, &info) == 0)
        return (targetExists = true), false;
    return ::rename (fromPath, toPath) == 0;
}

// The values stay in force for the whole process until set again; passing 0 for both restores the
// real calls.
void injectNoReplaceErrors (int linkError, int exclusiveRenameError)
{
    injectedLinkError.store (linkError);
    injectedRenameError.store (exclusiveRenameError);
}
} // namespace quillo::platform
