/*
 * Reads folders through opendir and readdir, keeping names as bytes. One private walk does the
 * listing for the three public forms, which differ in whether they collect or visit and in which
 * entries they stat for device and inode. listFiles builds on the collecting form: it keeps its
 * own stack of folders still to read, and uses device and inode to avoid walking a folder again
 * when links lead back to it.
 */
#include "app/platform/DirectoryReader.h"

#include "app/text/Utf8Text.h"

#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace quillo::platform
{
namespace
{
// On failure the entry keeps its defaults, so a dangling link ends with statusKnown and
// isDirectory both false.
void readStatus (const std::string& path, FolderEntry& entry)
{
    struct stat info {};
    if (::stat (path.c_str(), &info) != 0)
        return;
    entry.statusKnown = true;
    entry.isDirectory = S_ISDIR (info.st_mode);
    entry.device = (std::int64_t) info.st_dev;
    entry.inode = (std::uint64_t) info.st_ino;
}

// A device of -1 marks a folder that cannot be read; test for a negative device before using the
// pair as an identity.
std::pair<std::int64_t, std::uint64_t> identityOf (const juce::File& folder)
{
    struct stat info {};
    if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return { -1, 0 };
    return { (std::int64_t) info.st_dev, (std::uint64_t) info.st_ino };
}

// Which entries a listing looks up for their device and inode, beyond the links and
// those whose kind the listing lacks.
enum class Identities
{
    none,
    folders,
    every
};

// Lists the folder, handing each entry to the visitor.
void walkFolder (const std::string& folderPath, Identities identities, const std::function<bool (FolderEntry&)>& visitor,
                 bool* opened)
{
    DIR* dir = ::opendir (folderPath.c_str());
    if (opened != nullptr)
        *opened = dir != nullptr;
    if (dir == nullptr)
        return;

    while (const auto* raw = ::readdir (dir))
    {
        const std::string name (raw->d_name);
        if (name == "." || name == "..")
            continue;
        FolderEntry entry;
        entry.name = name;
        // Adds a slash only where the folder path lacks one: "/" with "tmp" gives "/tmp", "/home"
        // with "tmp" gives "/home/tmp". As a lambda it builds no string for entries that need no
        // look on the disk.
        const auto path = [&] { return folderPath + (! folderPath.empty() && folderPath.back() == '/' ? "" : "/") + name; };
        // Some file systems do not fill in d_type. lstat then tells whether the entry itself is a
        // link, which the stat in readStatus cannot, since it follows links.
        if (raw->d_type == DT_UNKNOWN)
        {
            struct stat info {};
            entry.isLink = ::lstat (path().c_str(), &info) == 0 && S_ISLNK (info.st_mode);
        }
        else
        {
            entry.isLink = raw->d_type == DT_LNK;
        }
        if (identities == Identities::every || (identities == Identities::folders && raw->d_type == DT_DIR) || entry.isLink
            || raw->d_type == DT_UNKNOWN)
        {
            // The device and inode let a walk meet each real folder once.
            readStatus (path(), entry);
        }
        else
        {
            // The listing alone answers here, so device and inode stay 0 and are no identity even
            // though statusKnown is true.
            entry.statusKnown = true;
            entry.isDirectory = raw->d_type == DT_DIR;
        }
        // Stopping leaves the loop and not the function, so the folder is still closed.
        if (! visitor (entry))
            break;
    }
    ::closedir (dir);
}
} // namespace

std::vector<FolderEntry> readFolder (const std::string& folderPath, bool* opened)
{
    std::vector<FolderEntry> entries;
    walkFolder (folderPath, Identities::every, [&entries] (FolderEntry& entry)
                {
                    entries.push_back (std::move (entry));
                    return true;
                }, opened);
    return entries;
}

void visitFolder (const std::string& folderPath, const std::function<bool (const FolderEntry&)>& visitor, bool* opened)
{
    walkFolder (folderPath, Identities::none, [&visitor] (FolderEntry& entry) { return visitor (entry); }, opened);
}

void visitFolderWithIdentities (const std::string& folderPath, const std::function<bool (const FolderEntry&)>& visitor,
                                bool* opened)
{
    walkFolder (folderPath, Identities::folders, [&visitor] (FolderEntry& entry) { return visitor (entry); }, opened);
}

std::string resolvedPath (const std::string& path)
{
    // With a null buffer realpath allocates the result itself, so it must be released with free
    // once copied.
    char* resolved = ::realpath (path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result (resolved);
    std::free (resolved);
    return result;
}

juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& wildcard, bool recursive,
                                   bool includeHidden, int* invalidNames)
{
    juce::Array<juce::File> files;
    if (invalidNames != nullptr)
        *invalidNames = 0;
    std::set<std::pair<std::int64_t, std::uint64_t>> walked;
    // Used as a stack: the subfolder found last is walked first, and the files come back in that
    // order, unsorted.
    std::vector<juce::File> pending { folder };
    while (! pending.empty())
    {
        const auto current = pending.back();
        pending.pop_back();
        // Folders are marked when taken off the stack, not when pushed, so one reached by two
        // paths is pushed twice and skipped the second time. A folder without an identity is not
        // skipped.
        if (const auto identity = identityOf (current); identity.first >= 0 && ! walked.insert (identity).second)
            continue;
        // Trimming first leaves exactly one slash at the end, for the root too: "/" becomes empty
        // and then "/" again.
        const auto base = current.getFullPathName().trimCharactersAtEnd ("/") + "/";
        for (const auto& entry : readFolder (current.getFullPathName().toStdString()))
        {
            // Checked before the hidden and wildcard tests, so invalid names of files and folders
            // alike are counted, and such a folder is not entered.
            if (! text::isValidUtf8 (entry.name.data(), entry.name.size()))
            {
                if (invalidNames != nullptr)
                    ++*invalidNames;
                continue;
            }
            const auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());
            if (! includeHidden && name.startsWithChar ('.'))
                continue;
            const juce::File child (base + name); // appended: a leading "~" is part of the name
            if (entry.isDirectory)
            {
                if (recursive)
                    pending.push_back (child);
            }
            else if (name.matchesWildcard (wildcard, false))
            {
                files.add (child);
            }
        }
    }
    return files;
}
} // namespace quillo::platform
