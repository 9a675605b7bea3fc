/*
 * Fills a new presets folder with the bundled files, or leaves things as they were. Everything is
 * written to a temporary sibling folder first and then renamed into place.
 */
#include "core/drummaps/DrumPresetSeeder.h"

#include "app/paths/BulkExportPaths.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"

int DrumPresetSeeder::seedPresets (const juce::File& drumMappingsFolder, const std::vector<BuiltInFile>& builtIns)
{
    const auto presets = drumMappingsFolder.getChildFile ("presets");
    // Anything of that name counts, even an empty folder, so a user who deleted all presets does
    // not get them back.
    if (presets.exists())
        return 0;

    int written = 0;
    bool placed = false;
    if (quillo::platform::createFolderTree (drumMappingsFolder) && drumMappingsFolder.isDirectory())
    {
        // Written aside and moved in whole, so a half-seeded folder is never seen as seeded.
        const auto temporary = drumMappingsFolder.getNonexistentChildFile (".presets_seed_tmp", {}, false);
        if (quillo::platform::createFolderTree (temporary))
        {
            for (const auto& builtIn : builtIns)
            {
                if (! builtIn.fileName.endsWithIgnoreCase (".csv") || builtIn.data == nullptr)
                    continue;
                const auto target = BulkExportPaths::plainChildFile (temporary, builtIn.fileName);
                if (target != juce::File() && target.replaceWithData (builtIn.data, builtIn.size))
                    ++written;
            }
            // With nothing written there is no move, since an empty presets folder would block
            // every later attempt. The rename must not replace: if another seeder got there first,
            // its folder stays and this copy is deleted.
            placed = written > 0 && quillo::platform::renameWithoutReplacing (temporary, presets);
            if (! placed)
                temporary.deleteRecursively();
            // The files written, also when the move failed.
            QuilloLog::write ("drum presets: seeded " + juce::String (written) + " bundled factory presets");
        }
    }
    return placed ? written : 0;
}
