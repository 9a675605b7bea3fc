#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The earlier generation's data ("Quillo 1", in the home folder's "Library/Quillo"):
// what of it is worth importing, and the import into the current data folder,
// item by item, each with a result. Never writes into the earlier folder.
// Any thread (the import runs on a worker); holds only paths fixed at construction.
class LegacyMigration
{
public:
    // The kinds of data found; the field names are also the labels the import logs.
    struct Plan
    {
        bool db = false;
        bool genres = false;
        bool collections = false;
        bool playbackPrefs = false;
        bool sets = false;
        bool loop = false;
        bool mappings = false;
        bool presets = false;
        bool drumMappings = false;
    };

    // In the order the import handles them.
    enum class Item
    {
        Database,
        Genres,
        Collections,
        PlaybackPrefs,
        Sets,
        LoopRegions,
        MidiMappings,
        MidiPresets,
        DrumMappings
    };

    struct ItemResult
    {
        enum Status : std::int32_t
        {
            Migrated = 0,
            SkippedExists = 1,
            NotFound = 2,
            Failed = 3
        };

        Item item = Item::Database;
        Status status = Migrated;
        juce::String message; // empty when there is nothing to add
    };

    // An empty target means the user's current data folder.
    LegacyMigration (juce::File legacyRoot, juce::File targetFolder);

    // Looks at the disk afresh on every call.
    Plan detectAvailable() const;

    // One result per listed item, in item order; every listed item is carried out.
    std::vector<ItemResult> run (const Plan& plan, bool overwrite);

    ItemResult migrateSettings (Item item, bool overwrite);
    ItemResult migrateFile (Item item, const juce::File& source, const juce::File& destination, bool overwrite) const;
    ItemResult migrateFolder (Item item, const juce::File& sourceFolder, const juce::File& destinationFolder,
                              const juce::String& wildcard, bool recursive, bool overwrite) const;

    // Copies through "<destination name>.migration.tmp" beside the destination,
    // which then replaces it; false leaves the destination as it was.
    static bool copyFileAtomically (const juce::File& source, const juce::File& destination);

    // Whether the target's "settings.json" is an object holding the key (null counts).
    bool targetSettingsHasKey (const juce::String& key) const;

    // "database", "genres", ... "drum mappings"; empty for any other value.
    static juce::String itemName (Item item);

private:
    ItemResult migratePlaybackPrefs (bool overwrite);

    juce::File legacyRoot;
    juce::File configFile;
    juce::File stacksFolder;
    juce::File loopRegionsFile;
    juce::File midiMappingsFile;
    juce::File midiPresetsFolder;
    juce::File drumMappingsFolder;
    juce::File databaseFile;
    juce::File targetFolder;
};
