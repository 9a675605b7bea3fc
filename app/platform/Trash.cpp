/*
 * Moves an item into the user's trash as the freedesktop.org layout has it: the item under
 * "files", a matching description under "info". The info file is created first, because its
 * exclusive creation claims the name; the item is then renamed into place, and the info file is
 * removed again if that fails. A taken name on either side leads to the next numbered name.
 */
#include "app/platform/Trash.h"

#include "app/platform/FileSystem.h"
#include "app/platform/UserFolders.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo::platform
{
namespace
{
    // RFC 2396 escaping of the original path, as the freedesktop.org trash format asks.
    juce::String escapedPath (const juce::String& path)
    {
        static const char* const hex = "0123456789ABCDEF";
        juce::String result;
        for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
        {
            // Escaping works on the UTF-8 bytes, unsigned so that the shift below gives an index
            // from 0 to 15: a blank becomes %20, and é becomes %C3%A9.
            const auto c = (unsigned char) *p;
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                               || juce::String ("/-_.!~*'()").containsChar ((juce::juce_wchar) c);
            if (plain)
                result += (char) c;
            else
                result << '%' << hex[c >> 4] << hex[c & 15];
        }
        return result;
    }

    // Local time without a zone, for example 2024-03-05T14:07:09.
    juce::String deletionDate()
    {
        const auto now = std::time (nullptr);
        std::tm local {};
        localtime_r (&now, &local);
        char text[32] {};
        std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local);
        return text;
    }

    bool makePrivateFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;
        if (! createFolderTree (folder.getParentDirectory()))
            return false;
        // The second check accepts a folder that another process made between the first check and
        // mkdir.
        return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
    }

    // Creating the info file exclusively reserves the name in the trash.
    bool reserveInfoFile (const juce::File& info, const juce::String& content)
    {
        // O_EXCL makes open fail with EEXIST when the name is taken, which moveToTrash reads from
        // errno to try another one.
        const int fd = ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const auto* bytes = content.toRawUTF8();
        const auto size = content.getNumBytesAsUTF8();
        // A partial write counts as a failure, and the file is then deleted so that no incomplete
        // description keeps the name.
        const bool ok = ::write (fd, bytes, size) == (ssize_t) size;
        ::close (fd);
        if (! ok)
            info.deleteFile();
        return ok;
    }

    // Puts the number before the extension so the file type stays recognisable: "song.wav" at
    // attempt 2 gives "song.2.wav".
    juce::String trashedName (const juce::File& item, int attempt)
    {
        if (attempt == 0)
            return item.getFileName();
        return item.getFileNameWithoutExtension() + "." + juce::String (attempt) + item.getFileExtension();
    }
} // namespace

juce::File homeTrashFolder()
{
    // The data folder is "Quillo" inside the XDG data home; the trash sits beside it.
    return userDataFolder().getParentDirectory().getChildFile ("Trash");
}

bool moveToTrash (const juce::File& item)
{
    if (! item.exists())
        return false;

    const auto trash = homeTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    // The trash folder comes first so that it gets mode 0700 here, rather than being made as a
    // mere parent by createFolderTree.
    if (! makePrivateFolder (trash) || ! makePrivateFolder (files) || ! makePrivateFolder (info))
        return false;

    const auto content = "[Trash Info]\nPath=" + escapedPath (item.getFullPathName()) + "\nDeletionDate=" + deletionDate() + "\n";

    // The same content serves every attempt, since it records the original path and not the name
    // in the trash.
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const auto name = trashedName (item, attempt);
        const auto infoFile = fileBelow (info, name + ".trashinfo");
        if (! reserveInfoFile (infoFile, content))
        {
            if (errno == EEXIST)
                continue;
            return false;
        }

        // The name can still be taken in "files" by an item without an info file, so the rename
        // must not replace anything.
        if (renameWithoutReplacing (item, fileBelow (files, name)))
            return true;

        // Saved before deleteFile, whose own system calls may change errno.
        const auto error = errno;
        infoFile.deleteFile();
        if (error != EEXIST)
            return false;
    }
    return false;
}
} // namespace quillo::platform
