/*
 * Builds paths by adding fixed names to dataFolder or to folders the platform helpers report. The
 * instance getters follow dataFolder, except that getMcpHelperFile prefers a system-wide copy; the
 * static ones do not depend on it. Getting a path does not promise that it exists: folders are
 * created only by ensureDirectories and getMidiPresetsFolder.
 */
#include "app/paths/PathProvider.h"

#include "app/platform/FileSystem.h"
#include "app/platform/UserFolders.h"

juce::File PathProvider::defaultDataFolder()
{
    return quillo::platform::userDataFolder();
}

juce::File PathProvider::getDatabaseFile() const
{
    // The folder name has to match the one ensureDirectories creates, or the database would have
    // no folder to be made in.
    return dataFolder.getChildFile ("db").getChildFile ("Quillo_Library.db");
}

juce::File PathProvider::getGroovesDirectory() const
{
    return dataFolder.getChildFile ("grooves");
}

juce::File PathProvider::getDrumMappingsFolder() const
{
    return dataFolder.getChildFile ("drum_mappings");
}

juce::File PathProvider::getTransformsDirectory() const
{
    return dataFolder.getChildFile ("transforms");
}

juce::File PathProvider::getLoopbackRuntimeFolder() const
{
    return dataFolder.getChildFile ("runtime");
}

juce::File PathProvider::getMidiPresetsFolder() const
{
    const auto folder = dataFolder.getChildFile ("midi_presets");
    // Created on demand because ensureDirectories does not include this folder.
    quillo::platform::createFolderTree (folder);
    return folder;
}

juce::File PathProvider::getLoopRegionsFile() const
{
    return dataFolder.getChildFile ("loop_regions.json");
}

bool PathProvider::ensureDirectories() const
{
    // The drum mappings, runtime and MIDI preset folders are not in this list, so a true result
    // says nothing about them.
    const juce::File folders[] = {
        dataFolder,
        dataFolder.getChildFile ("db"),
        dataFolder.getChildFile ("models"),
        getTransformsDirectory(),
        dataFolder.getChildFile ("stack"),
        dataFolder.getChildFile ("sets"),
        getGroovesDirectory(),
    };

    // The second test looks at the disk rather than relying on the creation result alone. Folders
    // made before a failure stay.
    for (const auto& folder : folders)
        if (! quillo::platform::createFolderTree (folder) || ! folder.isDirectory())
            return false;
    return true;
}

juce::File PathProvider::getMcpHelperFile() const
{
    const auto systemWide = quillo::platform::systemDataFolder().getChildFile ("bin").getChildFile ("QuilloMCP");
    // Looked up on each call, so installing or removing the system-wide copy changes the next
    // answer.
    if (systemWide.existsAsFile())
        return systemWide;
    return dataFolder.getChildFile ("bin").getChildFile ("QuilloMCP");
}

juce::File PathProvider::legacyChild (const juce::String& name)
{
    const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Library/Quillo");
    if (root.getFullPathName().isEmpty())
        return {};
    return name.isEmpty() ? root : root.getChildFile (name);
}

juce::File PathProvider::userCacheChild (const juce::String& name)
{
    // The drag cache and the two preview folders all come through here, which makes them siblings
    // in the user's cache folder. None is created by asking for it.
    return quillo::platform::userCacheFolder().getChildFile (name);
}

juce::File PathProvider::getDragCacheFolder()
{
    return userCacheChild ("DragCache");
}

juce::File PathProvider::getChordFitPreviewFolder()
{
    return userCacheChild ("ChordFitPreview");
}

juce::File PathProvider::getDrumMapPreviewFolder()
{
    return userCacheChild ("DrumMapPreview");
}

juce::File PathProvider::getMusicFolder()
{
    return quillo::platform::userMusicFolder();
}

juce::File PathProvider::getDownloadsFolder()
{
    return quillo::platform::userDownloadsFolder();
}

juce::File PathProvider::getDesktopFolder()
{
    return quillo::platform::userDesktopFolder();
}
