/*
 * Decides whether the earlier data folder holds something, first by asking LegacyMigration for its
 * known items, then by walking the folder for any file at all. The walk keeps its own stack of
 * paths instead of recursing, and a set of device and inode pairs to recognise folders it has met.
 */
#include "app/legacy/LegacyPresence.h"

#include "app/legacy/LegacyMigration.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileIdentity.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillo::legacy
{
bool holdsAnyFile (const juce::File& folder)
{
    const auto root = platform::identityOf (folder);
    if (! root.ok || ! folder.isDirectory())
        return false;

    std::set<std::pair<std::int64_t, std::uint64_t>> entered { { root.device, root.inode } };
    std::vector<std::string> pending { folder.getFullPathName().toStdString() };
    while (! pending.empty())
    {
        const auto path = std::move (pending.back());
        pending.pop_back();
        for (const auto& entry : platform::readFolder (path))
        {
            // An entry whose status is unknown counts neither as a file nor as a folder to enter.
            if (! entry.statusKnown)
                continue;
            if (! entry.isDirectory)
                return true;
            // Two links to one folder share its device and inode, so the second insert fails and
            // the folder is not queued again.
            if (entered.insert ({ entry.device, entry.inode }).second)
                pending.push_back (path + "/" + entry.name);
        }
    }
    return false;
}

bool legacyDataPresent (const juce::File& legacyRoot)
{
    const auto plan = LegacyMigration (legacyRoot, {}).detectAvailable();
    if (plan.db || plan.genres || plan.collections || plan.playbackPrefs || plan.sets || plan.loop || plan.mappings
        || plan.presets || plan.drumMappings)
        return true;
    return holdsAnyFile (legacyRoot);
}
} // namespace quillo::legacy
