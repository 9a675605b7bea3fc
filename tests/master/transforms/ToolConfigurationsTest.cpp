// The four tool records: what the setters store, when the grid is refreshed, and the
// transform parameters made from them.
#include "master/transforms/ToolConfigurations.h"

#include "core/chords/ChordMappingMode.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::ToolConfigurations;

// The lock and the counter are declared before configs because configs is built with both, and
// this order also destroys it before them. The callback counts refreshes through `this`, so the
// struct has to stay where it was made.
struct Tools
{
    juce::CriticalSection lock;
    int refreshes = 0;
    ToolConfigurations configs { lock, [this] { ++refreshes; } };
};

TEST (ToolConfigurationsTest, KeyShiftAlgorithmEntersAsOneOfTheTwoKnownTexts)
{
    struct Case
    {
        const char* text;
        const char* stored;
        int algorithm;
    };
    // Only the exact text "transpose" selects algorithm 0. Another case or a trailing space counts
    // as a different text and is stored as "quantize", algorithm 1.
    const Case cases[] = { { "transpose", "transpose", 0 }, { "quantize", "quantize", 1 }, { "Transpose", "quantize", 1 },
                           { "", "quantize", 1 },           { "TRANSPOSE ", "quantize", 1 } };
    for (const auto& c : cases)
    {
        Tools tools;
        auto config = tools.configs.getKeyShiftConfig();
        config.algorithm = c.text;
        tools.configs.setKeyShiftConfig (config);
        // Reading the record back shows that the text is normalised when it is stored, not only
        // when the parameters are made.
        EXPECT_EQ (tools.configs.getKeyShiftConfig().algorithm, c.stored) << c.text;
        EXPECT_EQ (tools.configs.makeKeyShiftParams().algorithm, c.algorithm) << c.text;
    }
}

TEST (ToolConfigurationsTest, OnlySoundShapingKeyShiftFieldsRefreshTheGrid)
{
    using Config = quillo::master::KeyShiftConfig;
    struct Case
    {
        const char* name;
        std::function<void (Config&)> change;
        bool refreshes;
    };
    // Each row changes one field of the default record. "Quantize" causes no refresh because it is
    // normalised to the default "quantize" before the comparison, while "transpose" is a real
    // change.
    const Case cases[] = {
        { "sourceRoot", [] (Config& c) { c.sourceRoot = 7; }, false },
        { "sourceRootKnown", [] (Config& c) { c.sourceRootKnown = false; }, false },
        { "targetRootChosen", [] (Config& c) { c.targetRootChosen = true; }, false },
        { "algorithm in another case", [] (Config& c) { c.algorithm = "Quantize"; }, false },
        { "enabled", [] (Config& c) { c.enabled = true; }, true },
        { "algorithm", [] (Config& c) { c.algorithm = "transpose"; }, true },
        { "targetRoot", [] (Config& c) { c.targetRoot = 2; }, true },
        { "scaleType", [] (Config& c) { c.scaleType = "minor"; }, true },
        { "foreignNotesMode", [] (Config& c) { c.foreignNotesMode = "filter"; }, true },
        { "transposeScaleMode", [] (Config& c) { c.transposeScaleMode = "constrain"; }, true },
    };
    for (const auto& c : cases)
    {
        // A new set for each row keeps the refresh count and the record free of earlier changes.
        Tools tools;
        auto config = tools.configs.getKeyShiftConfig();
        c.change (config);
        tools.configs.setKeyShiftConfig (config);
        EXPECT_EQ (tools.refreshes, c.refreshes ? 1 : 0) << c.name;
        // Fields that cause no refresh must still be stored. The algorithm is left out of these
        // comparisons because its text may be normalised on the way in.
        const auto stored = tools.configs.getKeyShiftConfig();
        EXPECT_EQ (stored.sourceRoot, config.sourceRoot) << c.name;
        EXPECT_EQ (stored.sourceRootKnown, config.sourceRootKnown) << c.name;
        EXPECT_EQ (stored.targetRootChosen, config.targetRootChosen) << c.name;
        EXPECT_EQ (stored.transposeScaleMode, config.transposeScaleMode) << c.name;
    }
}

TEST (ToolConfigurationsTest, KeyShiftParamsCarryTheRecord)
{
    Tools tools;
    auto config = tools.configs.getKeyShiftConfig();
    config.enabled = true;
    config.algorithm = "transpose";
    config.targetRoot = 9;
    config.sourceRoot = 4;
    config.sourceRootKnown = false;
    // An unknown scale name is accepted by the setter and turns into the major intervals when the
    // parameters are made.
    config.scaleType = "no such scale";
    config.foreignNotesMode = "filter";
    config.transposeScaleMode = "constrain";
    tools.configs.setKeyShiftConfig (config);

    const auto params = tools.configs.makeKeyShiftParams();
    EXPECT_TRUE (params.enabled);
    EXPECT_EQ (params.algorithm, 0);
    EXPECT_EQ (params.targetRoot, 9);
    EXPECT_EQ (params.sourceRoot, 4);
    EXPECT_FALSE (params.sourceRootKnown);
    EXPECT_EQ (params.scaleIntervals, KeyShiftProcessor::getScaleIntervals ("major"));
    EXPECT_EQ (params.scaleMode, "filter");
    EXPECT_EQ (params.transposeScaleMode, "constrain");
}

TEST (ToolConfigurationsTest, GroovePresetDirtyFollowsTheSetterAndTheIdentity)
{
    Tools tools;
    tools.configs.setGroovePresetIdentity ("Swing 16", "/presets/swing16.json");
    EXPECT_FALSE (tools.configs.isGroovePresetDirty());

    // The setter marks the preset dirty without comparing values, so writing back the same record
    // is enough. The preset's name and path stay as they were.
    tools.configs.setGrooveConfig (tools.configs.getGrooveConfig()); // unchanged still counts
    EXPECT_TRUE (tools.configs.isGroovePresetDirty());
    EXPECT_EQ (tools.configs.getGroovePresetName(), "Swing 16");
    EXPECT_EQ (tools.configs.getGroovePresetPath(), "/presets/swing16.json");

    // Setting an identity clears the dirty mark, so code that loads a preset has to store the
    // groove values first and the identity last.
    tools.configs.setGroovePresetIdentity ("Straight", "");
    EXPECT_FALSE (tools.configs.isGroovePresetDirty());
    // Neither the groove setter nor the identity setter asks for a grid refresh, unlike the key
    // shift setter.
    EXPECT_EQ (tools.refreshes, 0);
}

TEST (ToolConfigurationsTest, GrooveParamsCopyEveryValue)
{
    Tools tools;
    auto config = tools.configs.getGrooveConfig();
    config.enabled = true;
    config.swing = 55;
    config.base = 2;
    // Values such as timing 130 and the negative seed below come through unchanged, so no clamping
    // happens between the record and the parameters.
    config.timing = 130;
    config.velocity = 40;
    config.random = 12;
    config.quantize = 80;
    config.seed = -77;
    config.grooveTemplate.base = GrooveBase::Sixteenth;
    // The length matches the two steps listed in the next statement.
    config.grooveTemplate.lengthSteps = 2;
    config.grooveTemplate.steps = { { 10.0, 1.2f }, { -5.0, 0.8f } };
    config.laneStrength[36] = 0;
    config.laneStrength[42] = 80;
    tools.configs.setGrooveConfig (config);

    const auto params = tools.configs.makeGrooveParams();
    EXPECT_TRUE (params.enabled);
    EXPECT_EQ (params.swing, 55);
    EXPECT_EQ (params.base, 2);
    EXPECT_EQ (params.timing, 130);
    EXPECT_EQ (params.velocity, 40);
    EXPECT_EQ (params.random, 12);
    EXPECT_EQ (params.quantize, 80);
    EXPECT_EQ (params.seed, -77);
    ASSERT_EQ (params.grooveTemplate.steps.size(), 2u);
    EXPECT_EQ (params.grooveTemplate.lengthSteps, 2);
    EXPECT_DOUBLE_EQ (params.grooveTemplate.steps[1].offset, -5.0);
    EXPECT_EQ (params.laneStrength[36], 0);
    EXPECT_EQ (params.laneStrength[42], 80);
    // Lane 38 was not set above, so it shows the default strength of 100, while an explicit 0 on
    // lane 36 is kept as 0.
    EXPECT_EQ (params.laneStrength[38], 100);
}

TEST (ToolConfigurationsTest, ChordFitModeTextIsExactAndTheReferenceIsShared)
{
    struct Case
    {
        const char* text;
        MidiAlgorithms::ChordMappingMode mode;
    };
    // The match is exact and case-sensitive, and a text that is not known falls back to Nearest,
    // so "Scale" does not select ScaleAware.
    const Case cases[] = { { "scale", MidiAlgorithms::ChordMappingMode::ScaleAware }, { "root", MidiAlgorithms::ChordMappingMode::RootOnly },
                           { "nearest", MidiAlgorithms::ChordMappingMode::Nearest },  { "Scale", MidiAlgorithms::ChordMappingMode::Nearest },
                           { "chords", MidiAlgorithms::ChordMappingMode::Nearest } };
    for (const auto& c : cases)
    {
        Tools tools;
        auto config = tools.configs.getChordFitConfig();
        config.mappingMode = c.text;
        tools.configs.setChordFitConfig (config);
        EXPECT_EQ (tools.configs.makeChordFitSettings().mode, c.mode) << c.text;
    }

    Tools tools;
    // The reference data is held through a shared pointer to const, so the record, its copies and
    // the settings can all point to one object without changing it.
    auto reference = std::make_shared<const MidiAlgorithms::ChordFitData>();
    auto config = tools.configs.getChordFitConfig();
    config.enabled = true;
    config.loopReference = false;
    config.skipDrums = false;
    config.referenceData = reference;
    tools.configs.setChordFitConfig (config);
    // This copy is taken before the record is reset, to check later that it keeps its own hold on
    // the data.
    const auto held = tools.configs.getChordFitConfig();
    const auto settings = tools.configs.makeChordFitSettings();
    EXPECT_TRUE (settings.enabled);
    EXPECT_FALSE (settings.loopReference);
    EXPECT_FALSE (settings.skipDrums);
    // Comparing addresses proves that the settings share the data instead of copying it.
    EXPECT_EQ (settings.data.get(), reference.get());

    // Storing a default record drops the reference from the tool, so new settings carry null,
    // while the earlier copy still points to the data.
    tools.configs.setChordFitConfig ({});
    EXPECT_EQ (held.referenceData.get(), reference.get());
    EXPECT_EQ (tools.configs.makeChordFitSettings().data, nullptr);
    EXPECT_EQ (tools.refreshes, 0);
}

TEST (ToolConfigurationsTest, DrumMapParamsCopyThePlaybackMapWhenThereIsOne)
{
    Tools tools;
    auto config = tools.configs.getDrumMapConfig();
    config.enabled = true;
    config.octaveEquivalence = false;
    tools.configs.setDrumMapConfig (config);
    // With no map data in the record the parameters are still made, with an empty note map, so a
    // caller need not check for data first.
    auto params = tools.configs.makeDrumMapParams();
    EXPECT_TRUE (params.enabled);
    EXPECT_FALSE (params.octaveEquivalence);
    EXPECT_TRUE (params.noteMap.empty());

    auto data = std::make_shared<DrumMapProcessor::DrumMapData>();
    // One input note can map to several: 36 leads to both 35 and 36, and the list arrives in the
    // same order.
    data->playbackMap[36] = { 35, 36 };
    config.data = data;
    tools.configs.setDrumMapConfig (config);
    const auto held = tools.configs.getDrumMapConfig();
    params = tools.configs.makeDrumMapParams();
    // Stops the test if the entry is missing, since at() below would throw.
    ASSERT_EQ (params.noteMap.count (36), 1u);
    EXPECT_EQ (params.noteMap.at (36), (std::vector<int> { 35, 36 }));

    // The default record has no data and has octave equivalence on, so both earlier choices are
    // undone. The copy taken before still holds the old map.
    tools.configs.setDrumMapConfig ({});
    EXPECT_EQ (held.data.get(), data.get());
    EXPECT_TRUE (tools.configs.makeDrumMapParams().noteMap.empty());
    EXPECT_TRUE (tools.configs.makeDrumMapParams().octaveEquivalence);
}
} // namespace
