/*
 * Finds the drum-map folders, seeds the presets embedded in the program, and lists, checks, names
 * and reads mapping files. Each function works from the folder or file it is given and looks at
 * the disk anew, so its answer holds only for the moment of the call.
 */
#include "ui/drummap/DrumMapFiles.h"

#include "app/paths/PathProvider.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "core/drummaps/DrumPresetSeeder.h"

#include <QuilloBinaryData.h>

#include <algorithm>

namespace quillo::ui::DrumMapFiles
{
juce::File mappingFolder()
{
    return PathProvider::forUser().getDrumMappingsFolder();
}

juce::File presetFolder()
{
    return mappingFolder().getChildFile ("presets");
}

int seedBuiltInPresets (const juce::File& mappings)
{
    std::vector<DrumPresetSeeder::BuiltInFile> builtIns;
    // All embedded resources are handed over here, without a filter by name. The original file
    // name is passed because the resource names are C++ identifiers, which cannot keep a file
    // extension.
    for (int i = 0; i < QuilloBinaryData::namedResourceListSize; ++i)
    {
        const auto* resource = QuilloBinaryData::namedResourceList[i];
        int size = 0;
        const auto* data = QuilloBinaryData::getNamedResource (resource, size);
        if (data != nullptr && size > 0)
            builtIns.push_back ({ QuilloBinaryData::getNamedResourceOriginalFilename (resource), data, (size_t) size });
    }
    return DrumPresetSeeder::seedPresets (mappings, builtIns);
}

juce::Array<juce::File> listMappingFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileExtension().equalsIgnoreCase (".csv"))
            files.add (entry.getFile());
    // The framework's own file order is case-sensitive on this platform.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

juce::File existingMapping (const juce::File& folder, const juce::String& fileName)
{
    if (! fileName.endsWithIgnoreCase (".csv"))
        return {};
    const auto file = DrumMapFileOps::resolveMappingFile (folder, fileName);
    // The resolver's answer may be an empty File, and existsAsFile also rules out a folder of that
    // name.
    return file != juce::File() && file.existsAsFile() ? file : juce::File();
}

juce::String freeMappingName (const juce::File& folder, const juce::String& fileName)
{
    juce::StringArray taken;
    // Folders count as taken too, since a folder with the same name would also block the new file.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        taken.add (entry.getFile().getFileName());
    const juce::File plain (fileName);
    auto candidate = fileName;
    // Each try starts from the original stem: with kit.csv and KIT_2.csv present, kit.csv becomes
    // kit_3.csv, not kit_2_2.csv.
    for (int n = 2; taken.contains (candidate, true); ++n)
        candidate = plain.getFileNameWithoutExtension() + "_" + juce::String (n) + plain.getFileExtension();
    return candidate;
}

std::optional<juce::String> readText (const juce::File& file)
{
    // An empty file yields an empty string, so callers can tell it from one that would not open.
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    return in.readEntireStreamAsString();
}
} // namespace quillo::ui::DrumMapFiles
