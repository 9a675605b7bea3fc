/*
 * Runs the import between a fixture's two folders and compares results, log lines and files on
 * disk. A plan chooses the items, either detected or set by hand, and run returns one result per
 * chosen item in a fixed order; the overwrite flag decides whether what already exists is skipped
 * or replaced. The last tests try two pieces on their own: the copy through a temporary file and
 * the lookup of a settings key. Log checks read only the last lines, as the log gathers those of
 * earlier runs in the process too.
 */
#include "app/legacy/LegacyMigration.h"

#include "app/settings/QuilloSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/legacy/LegacyFixture.h"

#include <gtest/gtest.h>

using quillo::test::LegacyFixture;
using quillo::test::readBytes;

namespace
{
using Item = LegacyMigration::Item;
using Result = LegacyMigration::ItemResult;
using Plan = LegacyMigration::Plan;

struct Expected
{
    Item item;
    Result::Status status;
    const char* message;
};

void expectResults (const std::vector<Result>& results, const std::vector<Expected>& expected)
{
    // A fatal assertion leaves only this helper, not the calling test, but it keeps the loop from
    // indexing past a shorter result list.
    ASSERT_EQ (results.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto name = LegacyMigration::itemName (expected[i].item);
        EXPECT_EQ ((int) results[i].item, (int) expected[i].item) << name;
        EXPECT_EQ (results[i].status, expected[i].status) << name;
        EXPECT_EQ (results[i].message, expected[i].message) << name;
    }
}

// The last `count` lines of this process's import log.
juce::StringArray lastImportLines (int count)
{
    auto lines = quillo::test::logLinesContaining ("legacy migration: ");
    // With 13 matching lines and a count of 11, the first 2 go and the newest 11 stay. With fewer
    // lines than asked for, the number is negative and nothing is removed.
    lines.removeRange (0, lines.size() - count);
    for (auto& line : lines)
        line = line.fromFirstOccurrenceOf ("legacy migration: ", true, false);
    return lines;
}

juce::Array<juce::File> leftoverTemporaries (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*.migration.tmp");
}

LegacyMigration::Plan everythingButTheDatabase (LegacyMigration& migration)
{
    // A planned database comes back as Failed, so it is left out where every item is expected to
    // share one status.
    auto plan = migration.detectAvailable();
    plan.db = false;
    return plan;
}
} // namespace

TEST (LegacyImport, AnEmptyPlanOnlyLogsTheStartAndAZeroSummary)
{
    const LegacyFixture fixture ("import-empty");
    LegacyMigration migration (fixture.root, fixture.target);
    // Items outside the plan give neither a result nor a log line, so the start and summary lines
    // stand next to each other.
    EXPECT_TRUE (migration.run ({}, false).empty());
    EXPECT_EQ (lastImportLines (2), juce::StringArray ({
        "legacy migration: run start (overwrite=0) plan db=0 genres=0 collections=0 playbackPrefs=0 sets=0 loop=0 mappings=0 presets=0 drumMappings=0)",
        "legacy migration: run done -- 0 migrated, 0 skipped, 0 not found, 0 failed" }));
}

TEST (LegacyImport, AFreshTargetGetsEveryItemByteForByte)
{
    const LegacyFixture fixture ("import-fresh");
    fixture.fillEverything();
    LegacyMigration migration (fixture.root, fixture.target);
    const auto results = migration.run (migration.detectAvailable(), false);

    // Results come in the order of the plan's fields. The database fails first and the other eight
    // still run, so one failure does not end the import.
    expectResults (results, {
        { Item::Database, Result::Failed, "database migration is handled by S3" },
        { Item::Genres, Result::Migrated, "" },
        { Item::Collections, Result::Migrated, "" },
        { Item::PlaybackPrefs, Result::Migrated, "" },
        { Item::Sets, Result::Migrated, "" },
        { Item::LoopRegions, Result::Migrated, "" },
        { Item::MidiMappings, Result::Migrated, "" },
        { Item::MidiPresets, Result::Migrated, "" },
        { Item::DrumMappings, Result::Migrated, "" },
    });
    // Eleven lines: the start, nine items and the summary, where 8 migrated and 1 failed add up to
    // the nine. The message follows in brackets only when there is one.
    EXPECT_EQ (lastImportLines (11), juce::StringArray ({
        "legacy migration: run start (overwrite=0) plan db=1 genres=1 collections=1 playbackPrefs=1 sets=1 loop=1 mappings=1 presets=1 drumMappings=1)",
        "legacy migration: database -> failed (database migration is handled by S3)",
        "legacy migration: genres -> migrated",
        "legacy migration: collections -> migrated",
        "legacy migration: playback settings -> migrated",
        "legacy migration: sets -> migrated",
        "legacy migration: loop regions -> migrated",
        "legacy migration: MIDI mappings -> migrated",
        "legacy migration: MIDI presets -> migrated",
        "legacy migration: drum mappings -> migrated",
        "legacy migration: run done -- 8 migrated, 0 skipped, 0 not found, 1 failed" }));

    const auto& t = fixture.target;
    // Sets change folder on the way, from midi_stacks to sets, and only their json files go along.
    EXPECT_EQ (readBytes (t.getChildFile ("sets/one.json")), "{\"set\": 1}");
    EXPECT_EQ (readBytes (t.getChildFile ("sets/two.json")), "{\"set\": 2}");
    EXPECT_FALSE (t.getChildFile ("sets/notes.txt").exists());
    EXPECT_EQ (readBytes (t.getChildFile ("loop_regions.json")), "{\"loops\": []}");
    EXPECT_EQ (readBytes (t.getChildFile ("midi_mappings.json")), "{\"map\": true}");
    EXPECT_EQ (readBytes (t.getChildFile ("midi_presets/keys/Nord.json")), "nested preset");
    EXPECT_EQ (readBytes (t.getChildFile ("drum_mappings/a.csv")), "# Quillo Drum Mapping v1.0\n");
    EXPECT_FALSE (t.getChildFile ("drum_mappings/readme.txt").exists());
    EXPECT_FALSE (t.getChildFile ("db").getChildFile ("Quillo_Library.db").exists());
    EXPECT_TRUE (leftoverTemporaries (t).isEmpty());

    const QuilloSettings settings (t);
    EXPECT_EQ (juce::JSON::toString (settings.getGenres(), true), R"([{"name": "House"}])");
    const auto collections = settings.getFlexibleCollections();
    // Bass was written with rules alone, so this flag is added by the import; Drums is stored
    // without it.
    EXPECT_TRUE ((bool) collections["Bass"]["exclude_drums"]);
    EXPECT_FALSE (collections["Drums"].hasProperty ("exclude_drums"));
    EXPECT_FALSE (settings.getStopPlaybackOnDrag());
    EXPECT_EQ (settings.getPlaybackQuantization(), "bar");
    EXPECT_TRUE (settings.getDawSyncEnabled());
}

TEST (LegacyImport, ASecondRunWithoutOverwriteSkipsEverything)
{
    const LegacyFixture fixture ("import-again");
    fixture.fillEverything();
    LegacyMigration migration (fixture.root, fixture.target);
    const auto plan = everythingButTheDatabase (migration);
    migration.run (plan, false);
    // Different bytes from the source tell a skip from a silent copy: a skipped file still reads
    // "mine".
    quillo::test::writeBytes (fixture.target.getChildFile ("loop_regions.json"), "mine");

    expectResults (migration.run (plan, false), {
        { Item::Genres, Result::SkippedExists, "settings key already exists" },
        { Item::Collections, Result::SkippedExists, "settings key already exists" },
        { Item::PlaybackPrefs, Result::SkippedExists, "playback prefs already set" },
        { Item::Sets, Result::SkippedExists, "target files already exist" },
        { Item::LoopRegions, Result::SkippedExists, "target already exists" },
        { Item::MidiMappings, Result::SkippedExists, "target already exists" },
        { Item::MidiPresets, Result::SkippedExists, "target files already exist" },
        { Item::DrumMappings, Result::SkippedExists, "target files already exist" },
    });
    EXPECT_EQ (lastImportLines (1)[0], "legacy migration: run done -- 0 migrated, 8 skipped, 0 not found, 0 failed");
    EXPECT_EQ (readBytes (fixture.target.getChildFile ("loop_regions.json")), "mine");

    // With overwrite everything is carried over again.
    const auto again = migration.run (plan, true);
    for (const auto& result : again)
        EXPECT_EQ (result.status, Result::Migrated) << LegacyMigration::itemName (result.item);
    EXPECT_EQ (readBytes (fixture.target.getChildFile ("loop_regions.json")), "{\"loops\": []}");
    EXPECT_TRUE (leftoverTemporaries (fixture.target).isEmpty());
}

TEST (LegacyImport, TargetsAlreadyPresentInPlacesAreCountedAsSkipped)
{
    const LegacyFixture fixture ("import-partly");
    fixture.fillEverything();
    // Replaces the config from fillEverything, which leaves three playback preferences, one of
    // them an empty text.
    fixture.put ("config.json", R"({"dawSyncEnabled": true, "playbackQuantization": "", "autoFollowDAWTransport": true})");
    quillo::test::writeBytes (fixture.target.getChildFile ("drum_mappings/a.csv"), "kept a");
    quillo::test::writeBytes (fixture.target.getChildFile ("drum_mappings/b.csv"), "kept b");
    // Stored before the run with the opposite of the source's true, so a wrong overwrite would be
    // visible.
    QuilloSettings (fixture.target).setAutoFollowDAWTransport (false);

    LegacyMigration migration (fixture.root, fixture.target);
    Plan plan;
    plan.playbackPrefs = plan.drumMappings = true;
    // One new part is enough for Migrated: of three preferences one is already set, and of three
    // drum maps a and b exist, so c alone is copied. SkippedExists is kept for items with nothing
    // new, as in the repeated run.
    expectResults (migration.run (plan, false), {
        { Item::PlaybackPrefs, Result::Migrated, "1 pref(s) already set, skipped" },
        { Item::DrumMappings, Result::Migrated, "2 existing file(s) skipped" },
    });

    const QuilloSettings settings (fixture.target);
    EXPECT_TRUE (settings.getDawSyncEnabled());
    EXPECT_FALSE (settings.getAutoFollowDAWTransport());
    EXPECT_EQ (settings.loadObject()["playbackQuantization"].toString(), "beat") << "the empty text is stored as its default";
    EXPECT_EQ (readBytes (fixture.target.getChildFile ("drum_mappings/a.csv")), "kept a");
    EXPECT_EQ (readBytes (fixture.target.getChildFile ("drum_mappings/c.csv")), "c");
}

TEST (LegacyImport, MissingSourcesAreNotFound)
{
    const LegacyFixture fixture ("import-missing");
    // An empty file counts as no source, just like an absent one.
    fixture.put ("loop_regions.json", "");
    LegacyMigration migration (fixture.root, fixture.target);
    Plan plan;
    // Set by hand, because detection would leave these flags off and the items would not run at
    // all.
    plan.genres = plan.playbackPrefs = plan.sets = plan.loop = plan.presets = true;
    expectResults (migration.run (plan, false), {
        { Item::Genres, Result::NotFound, "legacy config key not found" },
        { Item::PlaybackPrefs, Result::NotFound, "legacy playback prefs not found" },
        { Item::Sets, Result::NotFound, "legacy source not found" },
        { Item::LoopRegions, Result::NotFound, "legacy source not found" },
        { Item::MidiPresets, Result::NotFound, "legacy source not found" },
    });
    EXPECT_TRUE (fixture.target.getChildFile ("midi_presets").isDirectory()) << "the presets folder is made on the spot";
}

TEST (LegacyImport, AFailedCopyLeavesTheDestinationAndNoTemporary)
{
    const LegacyFixture fixture ("import-fail");
    fixture.fillEverything();
    // Folders stand where the copies would go.
    quillo::test::writeBytes (fixture.target.getChildFile ("loop_regions.json/inside"), "x");
    // The file inside b.csv makes that name a folder, which the import cannot replace with a file.
    quillo::test::writeBytes (fixture.target.getChildFile ("drum_mappings/b.csv/inside"), "x");

    LegacyMigration migration (fixture.root, fixture.target);
    Plan plan;
    plan.loop = plan.drumMappings = true;
    // Drum maps are copied in name order: a.csv arrives, b.csv fails and c.csv is never tried, so
    // a Failed item can still leave files behind.
    expectResults (migration.run (plan, true), {
        { Item::LoopRegions, Result::Failed, "could not copy loop regions" },
        { Item::DrumMappings, Result::Failed, "could not copy b.csv" },
    });
    EXPECT_TRUE (fixture.target.getChildFile ("loop_regions.json").isDirectory());
    EXPECT_EQ (readBytes (fixture.target.getChildFile ("drum_mappings/a.csv")), "# Quillo Drum Mapping v1.0\n")
        << "files copied before the failure stay";
    EXPECT_FALSE (fixture.target.getChildFile ("drum_mappings/c.csv").exists()) << "the failure ends the folder";
    EXPECT_TRUE (leftoverTemporaries (fixture.target).isEmpty());
    EXPECT_EQ (lastImportLines (1)[0], "legacy migration: run done -- 0 migrated, 0 skipped, 0 not found, 2 failed");
}

TEST (LegacyImport, TheCopyReplacesItsDestinationThroughATemporarySibling)
{
    const auto folder = quillo::test::freshFolder ("import-copy");
    const auto source = folder.getChildFile ("source.bin");
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end; 13 counts the 12 written characters and the literal's closing zero.
    const std::string bytes ("\0\1\2 binary \xff", 13);
    quillo::test::writeBytes (source, bytes);
    const auto destination = folder.getChildFile ("deep/er/destination.bin");
    // A leftover under the temporary name must not block the copy or end up in the destination.
    quillo::test::writeBytes (destination.getSiblingFile ("destination.bin.migration.tmp"), "leftover");

    EXPECT_TRUE (LegacyMigration::copyFileAtomically (source, destination));
    EXPECT_EQ (readBytes (destination), bytes);
    EXPECT_FALSE (destination.getSiblingFile ("destination.bin.migration.tmp").exists());
    // A missing source returns false and leaves the destination with its earlier bytes.
    EXPECT_FALSE (LegacyMigration::copyFileAtomically (folder.getChildFile ("missing"), destination));
    EXPECT_EQ (readBytes (destination), bytes);
}

TEST (LegacyImport, TheTargetSettingsKeyTest)
{
    const LegacyFixture fixture ("import-haskey");
    const LegacyMigration migration (fixture.root, fixture.target);
    const auto settingsFile = fixture.target.getChildFile ("settings.json");
    // Presence counts, not the value: null and an empty array are both found. Text that is not one
    // object, does not parse or is empty has no key.
    const std::pair<std::string, bool> cases[] = {
        { R"({"genres": null})", true }, { R"({"genres": []})", true }, { R"({"other": 1})", false },
        { R"([{"genres": 1}])", false }, { "{broken", false }, { "", false },
    };
    EXPECT_FALSE (migration.targetSettingsHasKey ("genres"));
    for (const auto& [text, present] : cases)
    {
        // One migration object serves all cases, so its answer has to come from the file as it is
        // now, not from an earlier read.
        quillo::test::writeBytes (settingsFile, text);
        EXPECT_EQ (migration.targetSettingsHasKey ("genres"), present) << text;
    }
}
