// Detection of the earlier generation's data and the run of the import.
#include "app/legacy/LegacyMigration.h"

#include "app/legacy/LegacyLayout.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"

using quillo::LegacyLayout::hasNonEmptyValue;
using quillo::LegacyLayout::isNonEmptyFile;
using quillo::LegacyLayout::listFiles;

namespace
{
// NEEDS_TRANS only marks a literal for translation and yields it unchanged, so the log stays in
// English. The status is a plain integer, hence the "?" for a value outside the four.
juce::String logWord (std::int32_t status)
{
    using Result = LegacyMigration::ItemResult;
    switch (status)
    {
        case Result::Migrated:      return NEEDS_TRANS ("migrated");
        case Result::SkippedExists: return NEEDS_TRANS ("skipped (exists)");
        case Result::NotFound:      return NEEDS_TRANS ("not found");
        case Result::Failed:        return NEEDS_TRANS ("failed");
        default:                    return "?";
    }
}

// Returning a juce::String rather than a literal is what lets planText join the pieces with +.
juce::String digit (bool flag)
{
    return flag ? "1" : "0";
}

juce::String planText (const LegacyMigration::Plan& plan)
{
    return "db=" + digit (plan.db) + " genres=" + digit (plan.genres) + " collections=" + digit (plan.collections)
           + " playbackPrefs=" + digit (plan.playbackPrefs) + " sets=" + digit (plan.sets) + " loop=" + digit (plan.loop)
           + " mappings=" + digit (plan.mappings) + " presets=" + digit (plan.presets)
           + " drumMappings=" + digit (plan.drumMappings);
}

// Writes one line per item and then the totals. The closing line reads slots 0 to 3 as migrated,
// skipped, not found and failed, so the numeric values of the statuses must keep that order.
void logResults (const std::vector<LegacyMigration::ItemResult>& results)
{
    int counts[4] = {};
    for (const auto& result : results)
    {
        auto line = "legacy migration: " + LegacyMigration::itemName (result.item) + " -> " + logWord (result.status);
        if (result.message.isNotEmpty())
            line << " (" << result.message << ")";
        QuilloLog::write (line);
        // A status outside the range still gets its own line above but is left out of the totals,
        // as it would index past the array.
        if (result.status >= 0 && result.status < 4)
            ++counts[result.status];
    }
    QuilloLog::write ("legacy migration: run done -- " + juce::String (counts[0]) + " migrated, " + juce::String (counts[1])
                      + " skipped, " + juce::String (counts[2]) + " not found, " + juce::String (counts[3]) + " failed");
}
} // namespace

// The paths are built from the legacyRoot member because `root` has been moved from by then.
// Members are initialised in the order of their declaration, so legacyRoot must stay declared
// ahead of the paths derived from it. An empty target selects the default data folder.
LegacyMigration::LegacyMigration (juce::File root, juce::File target)
    : legacyRoot (std::move (root)),
      configFile (legacyRoot.getChildFile ("config.json")),
      stacksFolder (legacyRoot.getChildFile ("midi_stacks")),
      loopRegionsFile (legacyRoot.getChildFile ("loop_regions.json")),
      midiMappingsFile (legacyRoot.getChildFile ("midi_mappings.json")),
      midiPresetsFolder (legacyRoot.getChildFile ("midi_presets")),
      drumMappingsFolder (legacyRoot.getChildFile ("drum_mappings")),
      databaseFile (legacyRoot.getChildFile ("db").getChildFile ("Quillo_Library.db")),
      targetFolder (target.getFullPathName().isEmpty() ? PathProvider::defaultDataFolder() : std::move (target))
{
}

// Reports only that something is there, not that it can be read: a loop regions file of a single
// byte sets its flag. The settings object belongs to the target folder, but each call is given the
// earlier configFile to read.
LegacyMigration::Plan LegacyMigration::detectAvailable() const
{
    const QuilloSettings settings (targetFolder);

    Plan plan;
    plan.db = isNonEmptyFile (databaseFile);
    plan.genres = hasNonEmptyValue (settings.loadLegacyGenres (configFile));
    plan.collections = hasNonEmptyValue (settings.loadLegacyFlexibleCollections (configFile));
    // One key with a value is enough, so the search stops at the first hit.
    for (const auto& key : quillo::LegacyLayout::playbackKeys())
        if (hasNonEmptyValue (settings.loadLegacyConfigValue (key, configFile)))
        {
            plan.playbackPrefs = true;
            break;
        }
    plan.sets = ! listFiles (stacksFolder, "*.json", false).isEmpty();
    plan.loop = isNonEmptyFile (loopRegionsFile);
    plan.mappings = isNonEmptyFile (midiMappingsFile);
    // Presets count in subfolders and under any file name, while sets and drum mappings need a
    // matching extension directly in their folder. The patterns and depths here are the same as
    // those in run, so keep both in step.
    plan.presets = ! listFiles (midiPresetsFolder, "*", true).isEmpty();
    plan.drumMappings = ! listFiles (drumMappingsFolder, "*.csv", false).isEmpty();
    return plan;
}

// Follows the plan's flags without detecting again, so a caller may clear flags to leave items
// out. Items run in a fixed order, and a failed status does not stop the later ones. The list has
// one entry per flag that was set; an empty plan gives an empty list and just the start and
// closing log lines.
std::vector<LegacyMigration::ItemResult> LegacyMigration::run (const Plan& plan, bool overwrite)
{
    QuilloLog::write ("legacy migration: run start (overwrite=" + digit (overwrite) + ") plan " + planText (plan) + ")");

    std::vector<ItemResult> results;
    // Nothing is copied for this item; its fixed entry is counted under failed in the summary.
    if (plan.db)
        // The library database imports the earlier database itself.
        results.push_back ({ Item::Database, ItemResult::Failed, "database migration is handled by S3" });
    // Genres and collections share one routine and are told apart by the item passed in.
    if (plan.genres)
        results.push_back (migrateSettings (Item::Genres, overwrite));
    if (plan.collections)
        results.push_back (migrateSettings (Item::Collections, overwrite));
    if (plan.playbackPrefs)
        results.push_back (migratePlaybackPrefs (overwrite));
    // The folder changes its name on the way: files from "midi_stacks" end up in "sets".
    if (plan.sets)
        results.push_back (migrateFolder (Item::Sets, stacksFolder, targetFolder.getChildFile ("sets"), "*.json", false, overwrite));
    if (plan.loop)
        results.push_back (migrateFile (Item::LoopRegions, loopRegionsFile, targetFolder.getChildFile ("loop_regions.json"), overwrite));
    if (plan.mappings)
        results.push_back (migrateFile (Item::MidiMappings, midiMappingsFile, targetFolder.getChildFile ("midi_mappings.json"), overwrite));
    // The destination comes from PathProvider, unlike the other folders, which are named here as
    // direct children of the target.
    if (plan.presets)
        results.push_back (migrateFolder (Item::MidiPresets, midiPresetsFolder, PathProvider { targetFolder }.getMidiPresetsFolder(),
                                          "*", true, overwrite));
    if (plan.drumMappings)
        results.push_back (migrateFolder (Item::DrumMappings, drumMappingsFolder, targetFolder.getChildFile ("drum_mappings"),
                                          "*.csv", false, overwrite));

    logResults (results);
    return results;
}

// The switch has no default, so compilers that check enum switches can point out a new item
// without a name. A value outside the enum gives an empty text.
juce::String LegacyMigration::itemName (Item item)
{
    switch (item)
    {
        case Item::Database:      return NEEDS_TRANS ("database");
        case Item::Genres:        return NEEDS_TRANS ("genres");
        case Item::Collections:   return NEEDS_TRANS ("collections");
        case Item::PlaybackPrefs: return NEEDS_TRANS ("playback settings");
        case Item::Sets:          return NEEDS_TRANS ("sets");
        case Item::LoopRegions:   return NEEDS_TRANS ("loop regions");
        case Item::MidiMappings:  return NEEDS_TRANS ("MIDI mappings");
        case Item::MidiPresets:   return NEEDS_TRANS ("MIDI presets");
        case Item::DrumMappings:  return NEEDS_TRANS ("drum mappings");
    }
    return {};
}
