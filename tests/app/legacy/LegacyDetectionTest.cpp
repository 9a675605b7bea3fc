/*
 * Pins down which traces of an earlier generation are noticed. Detection tests write entries below
 * a fixture's source folder, run the detection and compare its nine-flag plan with a string of
 * digits, so a wrong flag shows by position. The plug-in tests check the list of candidate paths
 * built from given folders, then the installed answer, which is worked out once and kept for the
 * process.
 */
#include "app/legacy/LegacyMigration.h"
#include "app/legacy/LegacyPluginDetector.h"

#include "tests/app/legacy/LegacyFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using quillo::test::LegacyFixture;

namespace
{
using Plan = LegacyMigration::Plan;

// One digit per field in the order listed here, which the expected strings depend on: "000010000"
// has only the fifth field, sets, switched on.
std::string planText (const Plan& p)
{
    std::string text;
    for (const bool field : { p.db, p.genres, p.collections, p.playbackPrefs, p.sets, p.loop, p.mappings, p.presets, p.drumMappings })
        text += field ? '1' : '0';
    return text;
}

Plan detect (const LegacyFixture& fixture)
{
    return LegacyMigration (fixture.root, fixture.target).detectAvailable();
}
} // namespace

TEST (LegacyDetection, EveryKindIsFoundAndNothingWhenTheFolderIsEmpty)
{
    const LegacyFixture fixture ("detect-all");
    EXPECT_EQ (planText (detect (fixture)), "000000000");
    fixture.fillEverything();
    EXPECT_EQ (planText (detect (fixture)), "111111111");
    EXPECT_TRUE (fixture.root.getChildFile ("config.json").existsAsFile()) << "detection never writes there";
}

TEST (LegacyDetection, EachEntryFollowsItsRule)
{
    struct Case { const char* what; std::function<void (const LegacyFixture&)> build; const char* plan; };
    // A database or loop entry must be a file that is not empty. A config key counts when its
    // value is not empty, yet a plain false counts as a value. Sets are looked for only directly
    // in their folder, presets in subfolders too, and a drum map needs the csv ending. A config
    // that does not parse as one whole object gives nothing.
    const Case cases[] = {
        { "empty database", [] (auto& f) { f.put ("db/Quillo_Library.db", ""); }, "000000000" },
        { "database folder", [] (auto& f) { f.folder ("db/Quillo_Library.db"); }, "000000000" },
        { "one-byte database", [] (auto& f) { f.put ("db/Quillo_Library.db", "x"); }, "100000000" },
        { "empty genres", [] (auto& f) { f.put ("config.json", R"({"genres": []})"); }, "000000000" },
        { "one-letter genres", [] (auto& f) { f.put ("config.json", R"({"genres": "g"})"); }, "010000000" },
        { "empty collections", [] (auto& f) { f.put ("config.json", R"({"collections": {}})"); }, "000000000" },
        { "older collections key", [] (auto& f) { f.put ("config.json", R"({"flexible_collections": [1]})"); }, "001000000" },
        { "daw sync false", [] (auto& f) { f.put ("config.json", R"({"dawSyncEnabled": false})"); }, "000100000" },
        { "empty quantisation", [] (auto& f) { f.put ("config.json", R"({"playbackQuantization": ""})"); }, "000000000" },
        { "malformed config", [] (auto& f) { f.put ("config.json", R"({"genres": ["a"],)"); }, "000000000" },
        { "empty config", [] (auto& f) { f.put ("config.json", ""); }, "000000000" },
        { "array config", [] (auto& f) { f.put ("config.json", R"([{"genres": ["a"]}])"); }, "000000000" },
        { "folder config", [] (auto& f) { f.put ("config.json/genres", "[\"a\"]"); }, "000000000" },
        { "sets only in a subfolder", [] (auto& f) { f.put ("midi_stacks/old/a.json", "{}"); }, "000000000" },
        { "a set", [] (auto& f) { f.put ("midi_stacks/a.json", "{}"); }, "000010000" },
        { "empty loop file", [] (auto& f) { f.put ("loop_regions.json", ""); }, "000000000" },
        { "loop folder", [] (auto& f) { f.folder ("loop_regions.json"); }, "000000000" },
        { "mappings", [] (auto& f) { f.put ("midi_mappings.json", "{}"); }, "000000100" },
        { "preset only in a subfolder", [] (auto& f) { f.put ("midi_presets/sub/p", "p"); }, "000000010" },
        { "empty preset folders", [] (auto& f) { f.folder ("midi_presets/sub"); }, "000000000" },
        { "drum maps of another kind", [] (auto& f) { f.put ("drum_mappings/a.txt", "a"); }, "000000000" },
        { "a drum map", [] (auto& f) { f.put ("drum_mappings/a.csv", "a"); }, "000000001" },
    };
    for (const auto& c : cases)
    {
        // Each case reuses the name, so the fixture has to start from fresh folders: the one-byte
        // database would otherwise put a 1 first in the cases after it.
        const LegacyFixture fixture ("detect-rule");
        c.build (fixture);
        EXPECT_EQ (planText (detect (fixture)), c.plan) << c.what;
    }
}

TEST (LegacyDetection, ALinkBackUpThePresetTreeEndsTheSearch)
{
    const LegacyFixture fixture ("detect-cycle");
    fixture.put ("midi_presets/sub/p.json", "p");
    // The link sits inside the tree and points at its top, so a walk that keeps following it would
    // go round without end. Asserted, because without the link the test would pass without trying
    // this.
    ASSERT_EQ (::symlink (fixture.root.getChildFile ("midi_presets").getFullPathName().toRawUTF8(),
                          fixture.root.getChildFile ("midi_presets/sub/loop").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (planText (detect (fixture)), "000000010");
}

TEST (LegacyPluginDetector, CandidatesFollowTheFoldersInOrder)
{
    LegacyPluginDetector::CandidateDirectories directories;
    directories.systemVst3 = juce::File ("/sys-vst3");
    directories.userAudioUnit = juce::File ("/home/u/Components");
    directories.platformUserVst3 = juce::File ("/home/u/.vst3");
    // Unlike the folders above, this is the bundle's full path and is used as it stands, with no
    // name added.
    directories.extraBundlePath = "/opt/extra/Quillo Connector Plugin.vst3";

    std::vector<juce::String> paths;
    for (const auto& file : LegacyPluginDetector::buildCandidates (directories))
        paths.push_back (file.getFullPathName());
    const std::vector<juce::String> expected { "/sys-vst3/Quillo Connector Plugin.vst3",
                                               "/home/u/Components/Quillo Connector Plugin.component",
                                               "/home/u/.vst3/Quillo Connector Plugin.vst3",
                                               "/opt/extra/Quillo Connector Plugin.vst3" };
    EXPECT_EQ (paths, expected);
    // Folders left unset give no candidate.
    EXPECT_TRUE (LegacyPluginDetector::buildCandidates ({}).empty());
}

TEST (LegacyPluginDetector, AnAudioUnitBundleInTheUsersFolderCountsAndTheAnswerIsKept)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto bundle = home.getChildFile ("Library/Audio/Plug-Ins/Components/Quillo Connector Plugin.component");
    ASSERT_TRUE (bundle.createDirectory().wasOk());
    // This has to be the first question put to the detector in the process: an earlier "no" would
    // be kept, and the new bundle would not change it.
    EXPECT_TRUE (LegacyPluginDetector::isLegacyV1Installed());

    bundle.deleteRecursively();
    EXPECT_TRUE (LegacyPluginDetector::isLegacyV1Installed()) << "worked out once per process";
}
