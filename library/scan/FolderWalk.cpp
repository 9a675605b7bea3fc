#include "library/scan/FolderWalk.h"

#include "app/paths/TemporaryFiles.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileIdentity.h"
#include "app/text/Utf8Text.h"
#include "library/scan/ScanFileChecks.h"

#include <set>
#include <string>
#include <utility>

namespace LibraryScan
{
const char* const unnamablePathReason = "File path is not valid UTF-8";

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
struct PendingFolder
{
    std::string path; // raw bytes: a folder with a bad name is still walked for its rejects
    std::pair<std::int64_t, std::uint64_t> identity;
};

juce::String shownPath (const std::string& path)
{
    return quillo::text::escapeInvalidUtf8 (path);
}
} // namespace

std::vector<juce::File> collectMidiFiles (const juce::File& root, const std::function<bool()>& shouldCancel, bool& cancelled,
                                          const juce::StringArray& excludedFolders,
                                          std::vector<LibraryScan::CorruptedFileInfo>* unnamable)
{
    cancelled = false;
    const auto rootPath = root.getFullPathName();
    if (rootPath.isEmpty() || ! root.isDirectory() || LibraryScan::isUnderExcludedFolder (rootPath, excludedFolders))
        return {};

    const auto stopped = [&] {
        if (shouldCancel && shouldCancel())
        {
            cancelled = true;
            return true;
        }
        return false;
    };

    std::vector<juce::File> found;
    std::vector<LibraryScan::CorruptedFileInfo> rejected;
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
            return {};
        auto& from = pending.empty() ? linked : pending;
        const auto folder = std::move (from.back());
        from.pop_back();

        if (folder.identity.first >= 0 && ! walked.insert (folder.identity).second)
            continue;

        for (const auto& entry : quillo::platform::readFolder (folder.path))
        {
            if (stopped())
                return {};
            const auto rawPath = folder.path + (folder.path.back() == '/' ? "" : "/") + entry.name;
            const bool named = quillo::text::isValidUtf8 (rawPath.data(), rawPath.size());
            const auto path = shownPath (rawPath);
            if (entry.isDirectory)
            {
                if (! LibraryScan::isUnderExcludedFolder (path, excludedFolders))
                    (entry.isLink ? linked : pending).push_back ({ rawPath, { entry.device, entry.inode } });
                continue;
            }
            const juce::File file (path);
            // A writer's file in progress (or left by one that died) is no file of the library.
            if (! LibraryScan::hasMidiExtension (file) || file.getFileName().startsWith ("._")
                || quillo::TemporaryFiles::isTemporaryName (file.getFileName()))
                continue;
            if (named)
                found.push_back (file);
            else
                rejected.push_back ({ path, LibraryScan::unnamablePathReason });
        }
    }
    if (unnamable != nullptr)
        unnamable->insert (unnamable->end(), rejected.begin(), rejected.end());
    return found;
}
