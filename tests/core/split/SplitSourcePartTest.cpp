/*
 * Checks which part a split works on when the choice is automatic: autoDetectSourcePart gets parts
 * described by channel, name and note count, and returns an index that depends on the mode.
 */
#include "core/split/SplitModeDetect.h"

#include <gtest/gtest.h>

namespace
{
ChannelInfo partOn (int channel, const char* name, int notes)
{
    ChannelInfo part;
    part.channel = channel;
    part.name = name;
    part.noteCount = notes;
    return part;
}
} // namespace

TEST (SplitSourcePart, AutomaticChoiceFollowsTheMode)
{
    // By drum, channel 10 outranks a name: Drum Loop comes earlier, yet index 2 wins. The name
    // decides in namedKit, where no part is on channel 10.
    const std::vector<ChannelInfo> drumsThird { partOn (1, "Piano", 10), partOn (2, "Drum Loop", 4), partOn (10, "Drums", 8) };
    const std::vector<ChannelInfo> namedKit { partOn (1, "Piano", 10), partOn (2, "drum kit", 4), partOn (3, "Strings", 30) };
    const std::vector<ChannelInfo> noDrums { partOn (1, "Piano", 10), partOn (2, "Bass", 4) };
    // By voice, the 90 drum notes are passed over, and of two parts with 12 notes the first wins,
    // giving 1.
    const std::vector<ChannelInfo> tie { partOn (10, "Drums", 90), partOn (2, "Bass", 12), partOn (3, "Lead", 12) };
    const std::vector<ChannelInfo> onlyDrums { partOn (10, "Drums", 90), partOn (10, "Perc", 20) };
    const std::vector<ChannelInfo> silentFirst { partOn (1, "Empty", 0), partOn (10, "Drums", 9) };

    const struct
    {
        const std::vector<ChannelInfo>* parts;
        SplitMode mode;
        int expected;
    } cases[] = {
        { &drumsThird, SplitMode::ByDrum, 2 },   { &namedKit, SplitMode::ByDrum, 1 },   { &noDrums, SplitMode::ByDrum, 0 },
        { &drumsThird, SplitMode::ByVoice, 0 },  { &namedKit, SplitMode::ByVoice, 2 },  { &tie, SplitMode::ByVoice, 1 },
        { &onlyDrums, SplitMode::ByVoice, 0 },   { &silentFirst, SplitMode::ByVoice, 0 }, { &drumsThird, SplitMode::ByChannel, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SplitModeDetect::autoDetectSourcePart (*c.parts, c.mode), c.expected)
            << (*c.parts)[0].name << " mode " << (int) c.mode;

    // An empty list gives 0 too, so the result alone does not prove that a part exists.
    EXPECT_EQ (SplitModeDetect::autoDetectSourcePart ({}, SplitMode::ByDrum), 0);
    EXPECT_EQ (SplitModeDetect::autoDetectSourcePart ({ partOn (10, "Drums", 3) }, SplitMode::ByVoice), 0);
}
