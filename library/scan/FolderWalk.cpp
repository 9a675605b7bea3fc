#include "library/scan/FolderWalk.h"

#include "app/platform/FileIdentity.h"
#include "library/scan/ScanFileChecks.h"

#include <set>
#include <utility>

namespace LibraryScan
{
bool isUnderExcludedFolder (const juce::String& path, const juce::StringArray& excludedFolders)
{
    for (const auto& folder : excludedFolders)
        // An empty entry names no folder; taken as one it would hide every path.
        if (folder.isNotEmpty() && (path == folder || path.startsWith (folder + "/")))
            return true;
    return false;
}
} // namespace LibraryScan

std::vector<juce::File> collectMidiFiles (const juce::File& root, const std::function<bool()>& shouldCancel, bool& cancelled,
                                          const juce::StringArray& excludedFolders)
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
    std::vector<juce::String> pending { rootPath };
    std::set<std::pair<std::int64_t, std::uint64_t>> walked; // (device, inode)

    while (! pending.empty())
    {
        if (stopped())
            return {};
        const juce::File folder (pending.back());
        pending.pop_back();

        if (const auto identity = quillo::platform::identityOf (folder); identity.ok && ! walked.insert ({ identity.device, identity.inode }).second)
            continue;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::yes))
        {
            if (stopped())
                return {};
            const auto file = entry.getFile();
            if (entry.isDirectory())
            {
                if (! LibraryScan::isUnderExcludedFolder (file.getFullPathName(), excludedFolders))
                    pending.push_back (file.getFullPathName());
            }
            else if (LibraryScan::hasMidiExtension (file) && ! file.getFileName().startsWith ("._"))
            {
                found.push_back (file);
            }
        }
    }
    return found;
}
