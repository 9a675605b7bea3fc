/*
 * Decides whether a path is on an external or network volume by two tests: fixed path prefixes
 * first, then the file-system type of the mount that holds the path. The table behind the second
 * test is read from /proc/self/mounts, split into lines and fields, unescaped and kept as a shared
 * snapshot that cachedMounts() renews under a lock. findMount() relies on what parseMountTable()
 * guarantees, mount points without a trailing slash. Without a table only the prefixes decide.
 */
#include "app/platform/VolumeClassifier.h"

#include "app/platform/UserFolders.h"

#include "app/text/Utf8Text.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace quillo::platform
{
namespace
{
    constexpr double mountTableLifetimeMs = 1000.0;

    // The mount table turns a blank, tab, newline or backslash into a three-digit octal escape.
    juce::String unescapeMountField (const std::string& field)
    {
        std::string out;
        out.reserve (field.size());
        for (size_t i = 0; i < field.size(); ++i)
        {
            // The first digit stops at 3 because three octal digits must fit one byte: "\377" is
            // 255. For "\040" the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank. Anything else after a
            // backslash is copied as it stands.
            if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3'
                && field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7')
            {
                out.push_back ((char) (((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
                i += 3;
            }
            else
            {
                out.push_back (field[i]);
            }
        }
        // Decoded only once the bytes are complete, since a single character may be spread over
        // several escapes.
        return text::decodeUtf8Replacing (out.data(), out.size());
    }

    // Hands out shared ownership, so a caller can go on searching its table while another thread
    // replaces the cached one.
    std::shared_ptr<const std::vector<VolumeClassifier::Mount>> cachedMounts()
    {
        static std::mutex lock;
        static std::shared_ptr<const std::vector<VolumeClassifier::Mount>> mounts;
        static double loadedAtMs = 0.0;

        const std::lock_guard<std::mutex> scope (lock);
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (mounts == nullptr || now - loadedAtMs > mountTableLifetimeMs)
        {
            // Loaded with the lock held: callers that arrive meanwhile wait for this table instead
            // of reading their own.
            mounts = std::make_shared<const std::vector<VolumeClassifier::Mount>> (VolumeClassifier::currentMounts());
            loadedAtMs = now;
        }
        return mounts;
    }
} // namespace

bool VolumeClassifier::isExternalOrNetwork (const juce::String& path)
{
    // The temporary pointer lives until the call returns, which keeps the referenced table alive
    // throughout.
    return isExternalOrNetwork (path, *cachedMounts());
}

bool VolumeClassifier::isExternalOrNetwork (const juce::String& path, const std::vector<Mount>& mounts)
{
    if (isExternalByPath (path))
        return true;
    const auto* mount = findMount (path, mounts);
    return mount != nullptr && isNetworkOrFuseType (mount->type);
}

bool VolumeClassifier::isExternalByPath (const juce::String& path)
{
    // The closing slash leaves "/Volumes" itself out, while the start-up disk is told by how its
    // name begins, so "/Volumes/Macintosh HD/x" is not external.
    if (path.startsWith ("/Volumes/"))
        return ! path.startsWith ("/Volumes/Macintosh");
    return path.startsWith ("/media/") || path.startsWith ("/mnt/") || path.startsWith ("/run/media/");
}

bool VolumeClassifier::isNetworkOrFuseType (const juce::String& fileSystemType)
{
    for (const auto* name : { "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse", "fuseblk" })
        if (fileSystemType.equalsIgnoreCase (name))
            return true;
    // The dot matters: "fuse.sshfs" matches, but a type such as "fusectl" does not.
    return fileSystemType.startsWithIgnoreCase ("fuse.");
}

const VolumeClassifier::Mount* VolumeClassifier::findMount (const juce::String& path, const std::vector<Mount>& mounts)
{
    const Mount* best = nullptr;
    for (const auto& mount : mounts)
    {
        // Asked for every file a scan reads: no string is built here.
        const auto& point = mount.mountPoint;
        // The character after the mount point must be a slash or the end: "/mnt/a" holds
        // "/mnt/a/x" but not "/mnt/ab". The root needs its own case, as its slash is already part
        // of the point.
        const bool holds = point == "/" ? path.startsWithChar ('/')
                                        : path.startsWith (point) && (path.length() == point.length() || path[point.length()] == '/');
        // A later mount on the same point hides the earlier one.
        if (holds && (best == nullptr || point.length() >= best->mountPoint.length()))
            best = &mount;
    }
    return best;
}

std::vector<VolumeClassifier::Mount> VolumeClassifier::parseMountTable (const juce::String& text)
{
    std::vector<Mount> mounts;
    std::istringstream lines (text.toStdString());
    std::string line;
    while (std::getline (lines, line))
    {
        // Split at blanks before unescaping, so an escaped blank stays inside its mount point.
        // Lines with fewer than three fields are skipped.
        std::istringstream fields (line);
        std::string device, point, type;
        if (! (fields >> device >> point >> type))
            continue;
        auto mountPoint = unescapeMountField (point);
        // findMount() looks for the slash right behind the mount point, so a trailing one would
        // defeat it; the length test spares "/".
        while (mountPoint.length() > 1 && mountPoint.endsWithChar ('/'))
            mountPoint = mountPoint.dropLastCharacters (1);
        mounts.push_back ({ mountPoint, unescapeMountField (type) });
    }
    return mounts;
}

std::vector<VolumeClassifier::Mount> VolumeClassifier::currentMounts()
{
    // Read as a stream: the kernel reports a size of 0 for this file.
    std::ifstream in ("/proc/self/mounts");
    if (! in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    const auto table = text.str();
    return parseMountTable (quillo::text::decodeUtf8Replacing (table.data(), table.size()));
}
juce::StringArray VolumeClassifier::volumeMountFolders()
{
    juce::StringArray folders { "/Volumes" };
    const auto user = environmentText ("USER");
    // The name becomes one path component below, so a slash or a dot name would point at a
    // different folder.
    if (user.isNotEmpty() && ! user.containsChar ('/') && user != "." && user != "..")
    {
        folders.add ("/media/" + user);
        folders.add ("/run/media/" + user);
    }
    folders.add ("/mnt");
    return folders;
}
} // namespace quillo::platform
