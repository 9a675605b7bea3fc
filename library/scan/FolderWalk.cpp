#include "library/scan/FolderWalk.h"

#include "app/paths/TemporaryFiles.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileErrors.h"
#include "app/platform/FileIdentity.h"
#include "app/text/Utf8Text.h"
#include "library/scan/ScanFileChecks.h"

#include <set>
#include <string>
#include <utility>

namespace LibraryScan
{
const char* const unnamablePathReason = "File path is not valid UTF-8";
const char* const unreadableFolderReason = "Folder cannot be read";

bool isUnderExcludedFolder (const juce::String& path, const juce::StringArray& excludedFolders)
{
    for (const auto& folder : excludedFolders)
        // An empty entry names no folder; taken as one it would hide every path.
        if (folder.isNotEmpty() && (path == folder || path.startsWith (folder + "/")))
            return true;
    return false;
}
} // namespace LibraryScan

namespace
{
// One listed entry: its path as bytes and as shown, and whether it is a link itself.
struct FolderEntryPath
{
    const std::string& raw;
    const juce::String& shown;
    bool isLink;
};

struct PendingFolder
{
    std::string path; // raw bytes: a folder with a bad name is still walked for its rejects
    std::pair<std::int64_t, std::uint64_t> identity;
};

juce::String shownPath (const std::string& path)
{
    return quillo::text::escapeInvalidUtf8 (path);
}

// Tells the links whose targets lie outside one folder; lets every link through when
// they are followed.
class OutsideLinkTest
{
public:
    OutsideLinkTest (const juce::String& rootPath, LibraryScan::OutsideLinks links)
        : refusing (links == LibraryScan::OutsideLinks::refuse),
          root (refusing ? quillo::platform::resolvedPath (rootPath.toStdString()) : std::string())
    {
    }

    // The link's resolved target when it leaves the folder; empty otherwise. A broken
    // link leads nowhere, so nothing outside is read through it.
    std::string outsideTarget (const std::string& linkPath) const
    {
        if (! refusing)
            return {};
        auto target = quillo::platform::resolvedPath (linkPath);
        const bool inside = target.empty() || root == "/" || target == root
                            || (! root.empty() && target.compare (0, root.size() + 1, root + "/") == 0);
        return inside ? std::string() : target;
    }

private:
    const bool refusing;
    const std::string root;
};
} // namespace

void walkMidiFiles (const juce::File& root, const std::function<bool()>& shouldCancel, bool& cancelled,
                    const juce::StringArray& excludedFolders, const std::function<void (const juce::File&)>& found,
                    std::vector<LibraryScan::CorruptedFileInfo>* unnamable, LibraryScan::OutsideLinks outsideLinks,
                    std::vector<LibraryScan::RefusedLink>* refused, std::vector<LibraryScan::CorruptedFileInfo>* unreadable)
{
    cancelled = false;
    const auto rootPath = root.getFullPathName();
    if (rootPath.isEmpty() || ! root.isDirectory() || LibraryScan::isUnderExcludedFolder (rootPath, excludedFolders))
        return;

    const auto stopped = [&] {
        if (shouldCancel && shouldCancel())
        {
            cancelled = true;
            return true;
        }
        return false;
    };

    std::vector<LibraryScan::CorruptedFileInfo> rejected, unlisted;
    std::vector<LibraryScan::RefusedLink> refusedLinks;
    const OutsideLinkTest outside (rootPath, outsideLinks);
    const auto refusedAsOutside = [&] (const FolderEntryPath& item)
    {
        if (! item.isLink)
            return false;
        const auto target = outside.outsideTarget (item.raw);
        if (target.empty())
            return false;
        refusedLinks.push_back ({ item.shown, shownPath (target) });
        return true;
    };
    const auto rootIdentity = quillo::platform::identityOf (root);
    std::vector<PendingFolder> pending { { rootPath.toStdString(),
                                           { rootIdentity.ok ? rootIdentity.device : -1, rootIdentity.inode } } };
    // Folders met through a link wait until no real folder is left, so a folder
    // reachable both ways is recorded under its real path whatever the listing order.
    std::vector<PendingFolder> linked;
    std::set<std::pair<std::int64_t, std::uint64_t>> walked; // (device, inode)

    while (! pending.empty() || ! linked.empty())
    {
        if (stopped())
            return;
        auto& from = pending.empty() ? linked : pending;
        const auto folder = std::move (from.back());
        from.pop_back();

        if (folder.identity.first >= 0 && ! walked.insert (folder.identity).second)
            continue;

        // Only folders and links are looked up on the disk: a plain file's listing says all
        // the walk needs of it.
        bool listed = true;
        quillo::platform::visitFolderWithIdentities (folder.path, [&] (const quillo::platform::FolderEntry& entry)
        {
            if (stopped())
                return false;
            const auto rawPath = folder.path + (folder.path.back() == '/' ? "" : "/") + entry.name;
            const bool named = quillo::text::isValidUtf8 (rawPath.data(), rawPath.size());
            const auto path = shownPath (rawPath);
            const FolderEntryPath item { rawPath, path, entry.isLink };
            if (entry.isDirectory)
            {
                if (! LibraryScan::isUnderExcludedFolder (path, excludedFolders) && ! refusedAsOutside (item))
                    (entry.isLink ? linked : pending).push_back ({ rawPath, { entry.device, entry.inode } });
                return true;
            }
            // An absolute folder and a listed name (never "." or "..", no separator) are
            // already in the form the path's parse would give them.
            const auto file = juce::File::createFileWithoutCheckingPath (path);
            const auto name = file.getFileName();
            // A writer's file in progress (or left by one that died) is no file of the library.
            if (! LibraryScan::hasMidiExtension (file) || name.startsWith ("._") || quillo::TemporaryFiles::isTemporaryName (name)
                || refusedAsOutside (item))
                return true;
            if (named)
                found (file);
            else
                rejected.push_back ({ path, LibraryScan::unnamablePathReason });
            return true;
        }, &listed);
        if (cancelled)
            return;
        // Its files are neither found nor known to be gone: the scan says so rather than
        // passing over them.
        if (! listed)
            if (const auto cause = quillo::platform::folderListFailureCause (folder.path); cause.isNotEmpty())
                unlisted.push_back (
                    { shownPath (folder.path), quillo::platform::withCause (LibraryScan::unreadableFolderReason, cause) });
    }
    if (unnamable != nullptr)
        unnamable->insert (unnamable->end(), rejected.begin(), rejected.end());
    if (refused != nullptr)
        refused->insert (refused->end(), refusedLinks.begin(), refusedLinks.end());
    if (unreadable != nullptr)
        unreadable->insert (unreadable->end(), unlisted.begin(), unlisted.end());
}

LibraryScan::FileList collectMidiFiles (const juce::File& root, const std::function<bool()>& shouldCancel, bool& cancelled,
                                        const juce::StringArray& excludedFolders,
                                        std::vector<LibraryScan::CorruptedFileInfo>* unnamable,
                                        LibraryScan::OutsideLinks outsideLinks, std::vector<LibraryScan::RefusedLink>* refused,
                                        std::vector<LibraryScan::CorruptedFileInfo>* unreadable)
{
    LibraryScan::FileList files;
    walkMidiFiles (
        root, shouldCancel, cancelled, excludedFolders, [&files] (const juce::File& file) { files.push_back (file); },
        unnamable, outsideLinks, refused, unreadable);
    if (cancelled)
        return {};
    return files;
}
