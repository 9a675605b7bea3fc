#include "core/stack/MidiStackSetFiles.h"

#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "core/stack/MidiStackModel.h"

juce::File MidiStackSetFiles::getSetsFolder()
{
    return PathProvider::forUser().dataFolder.getChildFile ("sets");
}

juce::String MidiStackSetFiles::legalSetFileStem (const juce::String& setName)
{
    // Separators, drive colons and other illegal characters go; so do leading
    // dots, which would hide the file or climb out of the folder.
    auto stem = juce::File::createLegalFileName (setName.trim()).trim();
    while (stem.startsWithChar ('.'))
        stem = stem.substring (1).trimStart();
    return stem.isEmpty() ? juce::String (MidiStackModel::untitledSetName) : stem;
}

juce::File MidiStackSetFiles::fileForSetName (const juce::String& setName, const juce::File& setsFolder)
{
    if (setsFolder == juce::File())
        return {};
    // Appended, not getChildFile: a name starting with "~" would become a home path.
    const auto file = quillo::platform::plainChildFile (setsFolder, legalSetFileStem (setName) + ".json");
    return file.getParentDirectory() == setsFolder ? file : juce::File();
}

juce::File MidiStackSetFiles::fileForSetName (const juce::String& setName)
{
    return fileForSetName (setName, getSetsFolder());
}
