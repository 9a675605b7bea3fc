/*
 * Checks how drum sounds of one preset are matched to those of another by name. Names are first
 * normalised and then reduced to a key of instrument, articulation and number. Single lookups use
 * the exact name and the key, while toms and staged open hats are spread over the target by rank.
 * The last test builds complete map rows from these matches. A match is an index into the target
 * rows, with -1 for none.
 */
#include "core/drummaps/DrumGroup.h"
#include "core/drummaps/DrumInstrumentMatcher.h"
#include "core/drummaps/DrumMapFromPresets.h"

#include <gtest/gtest.h>

namespace
{
using Row = DrumMapProcessor::DrumMapRow;
using Key = DrumInstrumentMatcher::InstrumentKey;

// Builds rows from note and name, with -1 as the target note, meaning no target yet, and the texts
// left empty.
std::vector<Row> preset (std::initializer_list<std::pair<int, const char*>> sounds)
{
    std::vector<Row> rows;
    for (const auto& [note, name] : sounds)
        rows.push_back ({ note, name, -1, {}, {} });
    return rows;
}
} // namespace

TEST (DrumInstrumentMatcher, DrumGroups)
{
    // Tom is recognised inside a word and before the snare words, so "Floortom 1 Rimshot" and even
    // "Custom Perc" are toms. Rim has to stand as a word of its own: "Rim" is a snare, "Trim" is
    // not.
    const std::vector<std::pair<juce::String, DrumGroup>> cases {
        { "Floortom 1 Rimshot", DrumGroup::Tom }, { "Hi-Hat Pedal", DrumGroup::HiHat }, { "Custom Perc", DrumGroup::Tom },
        { "BD 1", DrumGroup::Kick }, { "Cowbell", DrumGroup::Other }, { "Kick 1", DrumGroup::Kick }, { "SN Top", DrumGroup::Snare },
        { "Rim", DrumGroup::Snare }, { "Hand Clap", DrumGroup::Snare }, { "HH", DrumGroup::HiHat }, { "Cym 2", DrumGroup::Cymbal },
        { "CRASH", DrumGroup::Cymbal }, { "Trim", DrumGroup::Other }, { juce::String::fromUTF8 ("Ride \xc3\x9c"), DrumGroup::Cymbal },
    };
    for (const auto& [name, group] : cases)
        EXPECT_EQ (classifyDrumName (name), group) << name;
}

TEST (DrumInstrumentMatcher, NormalisedNames)
{
    // German words for open and closed become English ones, so presets in either language share
    // names.
    EXPECT_EQ (DrumInstrumentMatcher::normaliseName ("Hi-Hat geschlossen (Tip)"), "hihat closed (tip)");
    // The word is cut out but the space after it stays, which leaves the gap behind the bracket.
    EXPECT_EQ (DrumInstrumentMatcher::normaliseName ("Kick 2 (Alternative Bass Drum)"), "kick 2 ( bass drum)");
    EXPECT_EQ (DrumInstrumentMatcher::normaliseName ("Hand Clap"), "clap");
    EXPECT_EQ (DrumInstrumentMatcher::normaliseName ("HiHat offen_A"), "hihat open a");
    // The literals are split because B and E are hex digits and would otherwise be read as part of
    // the escape before them.
    EXPECT_EQ (DrumInstrumentMatcher::normaliseName (juce::String::fromUTF8 ("  \xc3\x9c" "BER/Crash  ")), juce::String::fromUTF8 ("\xc3\xbc" "ber crash"));
}

TEST (DrumInstrumentMatcher, InstrumentKeys)
{
    // An empty key means that the name cannot be matched by key, as with brushes, toms or a
    // cowbell. A ride without a number counts as ride 1. "Crash 18 2" takes the first number, and
    // the stage letter in "HiHat Open A" is not a number, so it stays 0.
    const std::vector<std::pair<const char*, Key>> cases {
        { "Snare Rimshot", { "snare", "rimshot", 0 } }, { "Snare Sidestick (Cross Stick)", { "snare", "sidestick", 0 } },
        { "Snare Brush Sweep", {} }, { "Snare Off (Teppich aus)", {} }, { "Hi-Hat Pedal (Splash)", { "hihat", "splash", 0 } },
        { "HiHat Open A", { "hihat", "open", 0 } }, { "HiHat Pedal Open", { "hihat", "pedalopen", 0 } },
        { "Ride Cymbal (Bell)", { "ride", "bell", 1 } }, { "Ride 2 Bow Tip", { "ride", "bow", 2 } },
        { "China Cymbal 1 Choke", { "china", "choke", 1 } }, { "Crash Cymbal 2", { "crash", "hit", 2 } }, { "Racktom 1 Hit", {} },
        { "Crash 18 2", { "crash", "hit", 18 } }, { "Kick (Bass Drum)", { "kick", "hit", 0 } }, { "CL HH", { "hihat", "closed", 0 } },
        { "OP HH", { "hihat", "open", 0 } }, { "Cowbell", {} }, { "Ride Edge", { "ride", "edge", 1 } },
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ (DrumInstrumentMatcher::makeKey (name), key) << name;
}

// The last argument is the note of the source sound, which ranks below the name. In the rimshot
// case notes 40, 38 and 45 are plain hits and 38 is the lowest, so index 1 wins over the row on
// the source's own note 45. "Snare CC" on 37 is lower still but is not a plain hit.
TEST (DrumInstrumentMatcher, FindTargetRules)
{
    // Exact names beat a row on the source's note.
    EXPECT_EQ (DrumInstrumentMatcher::findTarget ("Snare Center", preset ({ { 38, "Snare Hit" }, { 40, "Snare Center" } }), 38), 1);
    // A fallback row loses even when it sits on the source's note.
    EXPECT_EQ (DrumInstrumentMatcher::findTarget ("Kick", preset ({ { 35, "Kick" }, { 36, "Kick Alternative" } }), 36), 0);
    // Cymbal numbers: nearest crash, exact ride.
    EXPECT_EQ (DrumInstrumentMatcher::findTarget ("Crash 3", preset ({ { 49, "Crash 1" }, { 57, "Crash 2" } }), 0), 1);
    // "Crash 3" may settle for "Crash 2", but a ride with another number is no match at all.
    EXPECT_EQ (DrumInstrumentMatcher::findTarget ("Ride 2", preset ({ { 51, "Ride 1" } }), 0), -1);
    // A rimshot without any rimshot row takes the plain snare hit with the lowest note.
    EXPECT_EQ (DrumInstrumentMatcher::findTarget ("Snare Rimshot",
                                                  preset ({ { 40, "Snare" }, { 38, "Snare Top" }, { 37, "Snare CC" }, { 45, "Snare Hit" } }), 45),
               1);
    // An empty name finds nothing, even where the target has the same empty name on the same note.
    EXPECT_EQ (DrumInstrumentMatcher::findTarget ("", preset ({ { 36, "" } }), 36), -1);
    // Sharing note 56 is not enough when neither the name nor a key connects the two.
    EXPECT_EQ (DrumInstrumentMatcher::findTarget ("Cowbell", preset ({ { 56, "Bell" } }), 56), -1);
}

TEST (DrumInstrumentMatcher, TomsAndOpenHatsByRank)
{
    const auto threeToms = preset ({ { 41, "Floor Tom" }, { 45, "Tom Low" }, { 48, "Tom High" } });
    const auto fourToms = preset ({ { 41, "FT 2 Floor Tom" }, { 43, "FT 1 Floor Tom" }, { 47, "Rack Tom B" }, { 50, "Rack Tom A" } });
    // The lowest and highest toms map to the lowest and highest targets, and the middle one of
    // three goes to index 2.
    EXPECT_EQ (DrumInstrumentMatcher::findTargets (threeToms, fourToms), (std::vector<int> { 0, 2, 3 }));
    // A lone tom goes to index 1, near the middle, and not to the lowest target.
    EXPECT_EQ (DrumInstrumentMatcher::findTargets (preset ({ { 45, "Tom" } }), fourToms), (std::vector<int> { 1 }));

    // When every source tom has a same-named target, names decide.
    const auto named = preset ({ { 60, "Tom Low" }, { 61, "Floor Tom" }, { 62, "Tom High" } });
    // By rank the result would be 0, 1, 2. The names cross over instead, since "Tom Low" is first
    // in the target and "Floor Tom" second.
    EXPECT_EQ (DrumInstrumentMatcher::findTargets (threeToms, named), (std::vector<int> { 1, 0, 2 }));

    const auto fourStages = preset ({ { 23, "HiHat Open A" }, { 24, "HiHat Open B" }, { 25, "HiHat Open C" }, { 26, "HiHat Open D" } });
    const auto twoStages = preset ({ { 46, "Hi-Hat Open 1" }, { 47, "Hi-Hat Open 2" } });
    // Four stages share two targets in order, two to each, so a more open source stage does not
    // land on a lower target than the stage before it.
    EXPECT_EQ (DrumInstrumentMatcher::findTargets (fourStages, twoStages), (std::vector<int> { 0, 0, 1, 1 }));

    // A single staged open hat goes by name: the key pass picks the lowest open hat.
    EXPECT_EQ (DrumInstrumentMatcher::findTargets (preset ({ { 23, "HiHat Open A" } }), twoStages), (std::vector<int> { 0 }));
}

TEST (DrumInstrumentMatcher, BuildRowsFromPresets)
{
    auto source = preset ({ { 36, "Kick 1" }, { 40, "CL HH" }, { 42, "Flex 1" } });
    source[0].comment = "kept";
    source[0].targetNote = 50; // a source row's own target gives way to the match
    source[0].targetInst = "Old";
    source[2].targetNote = 44; // and is cleared where nothing matches
    source[2].targetInst = "Old";
    std::vector<Row> target = preset ({ { 35, "Bass Drum 1" }, { 42, "Closed Hi-Hat" } });
    // Differs from the source comment to show that comments are taken from the source rows.
    target[0].comment = "ignored";

    const auto rows = DrumMapFromPresets::buildRows (source, target);
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0], (Row { 36, "Kick 1", 35, "Bass Drum 1", "kept" }));
    EXPECT_EQ (rows[1], (Row { 40, "CL HH", 42, "Closed Hi-Hat", "" }));
    // The target has a row on the same note 42, yet the name matches nothing, so the row is kept
    // without a target.
    EXPECT_EQ (rows[2], (Row { 42, "Flex 1", -1, "", "" }));

    // Without source rows the target serves as the base: each of its notes maps to itself, with
    // the source name left empty.
    const auto identity = DrumMapFromPresets::buildRows ({}, target);
    ASSERT_EQ (identity.size(), 2u);
    EXPECT_EQ (identity[0], (Row { 35, "", 35, "Bass Drum 1", "" }));
    EXPECT_EQ (identity[1], (Row { 42, "", 42, "Closed Hi-Hat", "" }));
}
