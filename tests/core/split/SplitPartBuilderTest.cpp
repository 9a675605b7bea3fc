/*
 * Checks how a part is split further by drum or by voice, and how parts are given to rows. Fixture
 * holds a drum part, a keys part and a temporary mapping folder; its names method runs
 * SplitPartBuilder::build and returns the part names, which most of the split tests compare. The
 * row test needs no fixture and runs SplitModeDetect over a table.
 */
#include "core/split/SplitModeDetect.h"
#include "core/split/SplitPartBuilder.h"

#include "tests/core/split/SplitFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
struct Fixture
{
    juce::TemporaryFile holder;
    // Initialised from holder, so it must stay declared after it. The temporary path serves as a
    // folder, not as a file.
    juce::File mappings = holder.getFile().getChildFile ("drum_mappings");
    std::vector<ChannelInfo> parts;

    Fixture()
    {
        mappings.createDirectory();
        ChannelInfo drums;
        drums.channel = drums.sourceChannel = 10;
        drums.name = "Drums";
        // The pitches are not in rising order, so lanes sorted by pitch can be told from lanes in
        // order of appearance.
        drums.events = notesOnChannel (10, { { 36, 0, 10 }, { 35, 0, 10 }, { 30, 10, 10 }, { 38, 20, 10 } });
        drums.noteCount = 4;
        drums.minNote = 30;
        drums.maxNote = 38;

        ChannelInfo keys;
        keys.channel = keys.sourceChannel = 1;
        keys.name = "Keys";
        keys.events = notesOnChannel (1, { { 40, 0, 100 }, { 60, 0, 100 }, { 80, 0, 100 }, { 52, 480, 100 }, { 64, 480, 100 },
                                           { 72, 480, 100 } });
        keys.noteCount = 6;
        keys.minNote = 40;
        keys.maxNote = 80;
        parts = { drums, keys };
    }

    // Runs before holder is destroyed and removes the folder with the CSV files that tests write
    // into it.
    ~Fixture() { holder.getFile().deleteRecursively(); }

    juce::StringArray names (const SplitPartOptions& options) const
    {
        juce::StringArray result;
        for (const auto& p : SplitPartBuilder::build (parts, {}, 480, options, mappings))
            result.add (p.name);
        return result;
    }
};

SplitPartOptions options (SplitMode mode, int sourcePart, int voices = 2, VoiceDirection direction = VoiceDirection::BottomUp,
                          juce::String drumMap = {})
{
    SplitPartOptions o;
    o.mode = mode;
    o.sourcePart = sourcePart;
    o.voiceCount = voices;
    o.direction = direction;
    o.drumMap = std::move (drumMap);
    return o;
}
} // namespace

TEST (SplitPartBuilder, ByChannelReturnsThePartsUnchanged)
{
    Fixture f;
    auto o = options (SplitMode::ByChannel, 99);
    // Neither the remap nor the source part 99, which does not exist, has an effect in this mode.
    o.remap = "0>5;1>6";
    EXPECT_EQ (f.names (o), juce::StringArray ({ "Drums", "Keys" }));
    const auto built = SplitPartBuilder::build (f.parts, {}, 480, o, f.mappings);
    EXPECT_EQ (built[0].channel, 10);
}

TEST (SplitPartBuilder, DrumLaneNames)
{
    Fixture f;
    // Note 30 has no drum name here, so its note name stands in both places; the others carry
    // their General MIDI names.
    EXPECT_EQ (f.names (options (SplitMode::ByDrum, 0)),
               juce::StringArray ({ "F#0 (F#0)", "Acoustic Bass Drum (B0)", "Bass Drum 1 (C1)", "Acoustic Snare (D1)" }));

    f.mappings.getChildFile ("Kit.csv").replaceWithText ("# Quillo Drum Mapping v1.0\n36,C1,Kick,-1,,,\n");
    EXPECT_EQ (f.names (options (SplitMode::ByDrum, 0, 2, VoiceDirection::BottomUp, "Kit.csv")),
               juce::StringArray ({ "F#0 (F#0)", "Acoustic Bass Drum (B0)", "Kick (C1)", "Acoustic Snare (D1)" }));

    // A missing mapping, or a name reaching outside the folder, names lanes by note alone.
    f.mappings.getParentDirectory().getChildFile ("Outside.csv").replaceWithText ("36,C1,Outside,-1,,,\n");
    // Outside.csv exists at this point, so lanes without its name show that the path was refused,
    // not that the file was missing.
    for (const auto* name : { "Missing.csv", "../Outside.csv" })
        EXPECT_EQ (f.names (options (SplitMode::ByDrum, 0, 2, VoiceDirection::BottomUp, name)),
                   juce::StringArray ({ "F#0 (F#0)", "B0 (B0)", "C1 (C1)", "D1 (D1)" }))
            << name;
}

TEST (SplitPartBuilder, VoicesHighestFirst)
{
    Fixture f;
    // The chords 40, 60, 80 and 52, 64, 72 are split note by note: the lowest voice gets 40 and
    // 52, the middle 60 and 64, the highest 80 and 72.
    EXPECT_EQ (f.names (options (SplitMode::ByVoice, 1, 3)),
               juce::StringArray ({ "Highest (C4-G#4)", "Middle (C3-E3)", "Lowest (E1-E2)" }));

    // The span from 40 to 80 is cut into four bands of 10. A note on a cut belongs to the band
    // below, so 60 joins 52 in "Lower" and 64 is alone in "Higher".
    const auto ranges = SplitPartBuilder::build (f.parts, {}, 480, options (SplitMode::ByVoice, 1, 4, VoiceDirection::PitchRange), f.mappings);
    juce::StringArray names;
    for (const auto& p : ranges)
        names.add (p.name);
    // Cut at 50, 60 and 70.
    EXPECT_EQ (names, juce::StringArray ({ "Highest (C4-G#4)", "Higher (E3-E3)", "Lower (E2-C3)", "Lowest (E1-E1)" }));
    EXPECT_EQ (ranges.front().channel, 4);
}

TEST (SplitPartBuilder, OutOfRangePartsAndUnknownModesGiveNothing)
{
    Fixture f;
    // The fixture has two parts, so -1 and 2 are the nearest indices outside.
    for (const auto mode : { SplitMode::ByDrum, SplitMode::ByVoice })
        for (const auto source : { -1, 2 })
            EXPECT_TRUE (f.names (options (mode, source)).isEmpty());
    EXPECT_TRUE (f.names (options ((SplitMode) 7, 0)).isEmpty());
}

TEST (SplitModeDetect, RowAssignmentTable)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> pairs;
        std::vector<int> rows;
        bool leftOver;
    };
    // A pair holds a part's lane and weight. In the first case parts 1 and 2 both want lane 1; 90
    // beats 40, and part 1 gets -1 although row 2 is free. The flag is set by such a loser or by
    // more than four parts of positive weight, so lane 9 sets it as a fifth part, while lanes 4
    // and -1 by themselves do not.
    const std::vector<Case> cases {
        { "heaviest of a lane wins", { { 0, 120 }, { 1, 40 }, { 1, 90 }, { 3, 10 } }, { 0, -1, 1, 3 }, true },
        { "equal weight keeps the first", { { 2, 50 }, { 2, 50 } }, { 2, -1 }, true },
        { "four lanes fill four rows", { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } }, { 0, 1, 2, 3 }, false },
        { "a fifth counted part sets the flag", { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 9, 1 } }, { 0, 1, 2, 3, -1 }, true },
        { "weight 0 is ignored and not counted", { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 0, -5 } }, { -1, 1, 2, 3, -1 }, false },
        { "lane outside 0-3 gets no row", { { 4, 10 }, { -1, 10 } }, { -1, -1 }, false },
        { "nothing", {}, {}, false },
    };
    for (const auto& c : cases)
    {
        const auto result = SplitModeDetect::assignPartsToRows (c.pairs);
        EXPECT_EQ (result.rowOfPart, c.rows) << c.name;
        EXPECT_EQ (result.partsLeftOver, c.leftOver) << c.name;
    }
}
