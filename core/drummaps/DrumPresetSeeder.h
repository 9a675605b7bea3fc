#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Places the built-in drum-instrument presets into "presets" inside a
// drum_mappings folder, once: an existing presets folder is never touched, so
// presets the user edited or deleted stay as they are. The core does not see
// the binary resources; callers pass them in. Any thread; concurrent seeders
// in one folder leave one complete presets folder.
struct DrumPresetSeeder
{
    struct BuiltInFile
    {
        juce::String fileName; // only names ending in ".csv" (any case) are placed
        const void* data = nullptr;
        size_t size = 0;
    };

    // Returns how many presets were placed (0 when the folder existed or seeding
    // failed). Once its folders are made it logs "drum presets: seeded N bundled factory
    // presets", N the files written, also when they could not be moved in.
    static int seedPresets (const juce::File& drumMappingsFolder, const std::vector<BuiltInFile>& builtIns);
};
