/*
 * Checks how stored settings turn into a panel state. Each test parses a JSON literal and hands it
 * to fromSettings together with the known group ids, then compares the resulting fields with what
 * should survive. Missing, out-of-range, mistyped and unknown values are covered.
 */
#include "ui/rhythm/RhythmPanelState.h"

#include <gtest/gtest.h>

namespace
{
// The filter test depends on this list: "cuban_pop" is in it and survives, while "gone_family" is
// not and falls back to the empty filter.
const juce::StringArray groupIds { "rework", "arabic_pop", "cuban_pop", "brazilian_pop" };

RhythmPanelState fromJson (const char* json)
{
    return RhythmPanelState::fromSettings (juce::JSON::parse (json), groupIds);
}

TEST (RhythmPanelState, EmptySettingsGiveTheDefaultsAndTheExactLine)
{
    const auto state = fromJson ("{}");
    EXPECT_EQ (state.describe(),
               "RhythmTransform: restored state - collapsed=0 filter=All ghosts=1 accents=0 keepSource=1 companions=1 amounts=0");
    EXPECT_EQ (state.outputChannel, 0);
}

TEST (RhythmPanelState, ChannelsAreClampedToAutoAndSixteen)
{
    // Out-of-range channels are clamped, so -3 gives 0 and 40 gives 16. The last number is
    // 4294967296 + 7, so cutting it down to 32 bits would wrongly look like channel 7.
    const struct { const char* json; int channel; } cases[] = {
        { R"({"rhythmOutputChannel": -3})", 0 },
        { R"({"rhythmOutputChannel": 0})", 0 },
        { R"({"rhythmOutputChannel": 7})", 7 },
        { R"({"rhythmOutputChannel": 40})", 16 },
        // A number no int holds is a missing channel: Auto.
        { R"({"rhythmOutputChannel": 1e300})", 0 },
        { R"({"rhythmOutputChannel": 4294967303})", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fromJson (c.json).outputChannel, c.channel) << c.json;
}

TEST (RhythmPanelState, UnknownIdsAreDroppedAndAmountsClamped)
{
    const auto state = fromJson (R"({"rhythmFilterFamily": "gone_family",
        "rhythmCollapsedGroups": ["cuban_pop", "", "cuban_pop", 3],
        "rhythmAmounts": {"simplify": 250, "half_time": 30, "nothing": 20, "polymeter": -4, "syncopate": "x"},
        "rhythmKeepGhosts": false, "rhythmProtectAccents": true, "rhythmKeepSource": false, "rhythmWithCompanions": false})");
    EXPECT_TRUE (state.filterFamily.isEmpty()) << "a family that no longer exists starts with All";
    EXPECT_EQ (state.collapsedGroups, (std::set<juce::String> { "cuban_pop" }));
    // 250 is clamped to 100 and -4 to 0. The entries half_time, nothing and the text "x" leave no
    // amount at all.
    EXPECT_EQ (state.amounts, (std::map<juce::String, int> { { "simplify", 100 }, { "polymeter", 0 } }));
    EXPECT_FALSE (state.keepGhosts);
    EXPECT_TRUE (state.protectAccents);
    EXPECT_FALSE (state.keepSource);
    EXPECT_FALSE (state.withCompanions);
    EXPECT_EQ (fromJson (R"({"rhythmFilterFamily": "cuban_pop"})").filterFamily, "cuban_pop");
    // A plain string in place of the array collapses nothing, even though "rework" is a known id.
    EXPECT_TRUE (fromJson (R"({"rhythmCollapsedGroups": "rework"})").collapsedGroups.empty());
    // 4294967346 is 4294967296 + 50, so a 32-bit cut would pass it off as a valid amount of 50.
    EXPECT_TRUE (fromJson (R"({"rhythmAmounts": {"simplify": 4294967346, "polymeter": 1e300}})").amounts.empty())
        << "an amount no int holds is none";
}
} // namespace
