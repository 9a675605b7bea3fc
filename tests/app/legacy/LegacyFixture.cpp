/*
 * Builds the folders that the detection and import tests read from. Writes go below root only, so
 * what later appears in target was put there by the import or by the test itself.
 */
#include "tests/app/legacy/LegacyFixture.h"

#include "tests/app/AppTestSupport.h"

namespace quillo::test
{
LegacyFixture::LegacyFixture (const juce::String& name)
    : root (freshFolder (name + "-legacy")), target (freshFolder (name + "-target"))
{
}

juce::File LegacyFixture::put (const juce::String& relativePath, const std::string& bytes) const
{
    const auto file = root.getChildFile (relativePath);
    writeBytes (file, bytes);
    return file;
}

juce::File LegacyFixture::folder (const juce::String& relativePath) const
{
    const auto made = root.getChildFile (relativePath);
    made.createDirectory();
    return made;
}

void LegacyFixture::fillEverything() const
{
    put ("db/Quillo_Library.db", "SQLite format 3");
    // Bass and Drums form a pair: the import adds exclude_drums to Bass but not to Drums.
    put ("config.json", R"({"genres": [{"name": "House"}],
        "collections": {"Bass": {"rules": []}, "Drums": {"rules": []}},
        "stopPlaybackOnDrag": false, "playbackQuantization": "bar", "dawSyncEnabled": true})");
    put ("midi_stacks/one.json", "{\"set\": 1}");
    put ("midi_stacks/two.json", "{\"set\": 2}");
    // This file and readme.txt below are decoys that the import has to leave behind.
    put ("midi_stacks/notes.txt", "not a set");
    put ("loop_regions.json", "{\"loops\": []}");
    put ("midi_mappings.json", "{\"map\": true}");
    put ("midi_presets/Pad.json", "preset");
    put ("midi_presets/keys/Nord.json", "nested preset");
    put ("drum_mappings/a.csv", "# Quillo Drum Mapping v1.0\n");
    put ("drum_mappings/b.csv", "b");
    put ("drum_mappings/c.csv", "c");
    put ("drum_mappings/readme.txt", "ignored");
}
} // namespace quillo::test
