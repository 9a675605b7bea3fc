/*
 * Drives the pad lights of a grid controller without hardware: compute turns note mappings and a
 * grid snapshot into one state per pad, and send passes on the pads whose state changed and
 * returns how many that were. A recording link stands in for the controller; its public fields
 * decide what isAvailable sees, and its sent list keeps the raw messages in order. The link also
 * owns the pad cache, so a second send depends on the first and the order of sends within a test
 * matters.
 */
#include "ui/midistack/GridPadLights.h"

#include <gtest/gtest.h>

namespace
{
// Records what the grid sends on the pad-light output.
class RecordingLink : public GridControllerLink
{
public:
    bool isLearnModeOn() const override { return false; }
    bool isInputDisabled() const override { return disabled; }
    bool isPadOutputOpen() const override { return outputOpen; }
    juce::String presetId() const override { return preset; }
    juce::String builtInPresetId() const override { return builtIn; }
    std::vector<NoteMapping> copyNoteMappings() const override { return mappings; }
    PadCache& padCache() override { return cache; }
    void sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity) override
    {
        sent.push_back ({ status, note, velocity });
    }

    bool disabled = false, outputOpen = true;
    juce::String preset { "apc_mini_mk2" }, builtIn;
    std::vector<NoteMapping> mappings;
    PadCache cache;
    // Status, note and velocity in call order; clearing it between sends makes index 0 the next
    // send's first message.
    std::vector<std::array<uint8_t, 3>> sent;
};

quillo::master::MidiStackGridSnapshot gridWithCells()
{
    quillo::master::MidiStackGridSnapshot grid;
    for (int r = 0; r < 4; ++r)
        grid.cells[(size_t) r][0].state = 1;
    return grid;
}

TEST (GridPadLights, FirstSendLightsAll128PadsThenOnlyChanges)
{
    RecordingLink link;
    for (int r = 0; r < 4; ++r)
        link.mappings.push_back ({ r * 8, 0, r, 0 });
    auto grid = gridWithCells();

    ASSERT_TRUE (GridPadLights::isAvailable (link));
    EXPECT_EQ (GridPadLights::send (link, GridPadLights::compute (link.mappings, grid)), 128);
    ASSERT_EQ (link.sent.size(), 128u);
    const int rowColours[] = { 5, 9, 67, 21 };
    // Message index and note agree on the first send: row 3 is message 24, note 24, colour 21.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ (link.sent[(size_t) r * 8], (std::array<uint8_t, 3> { 0x96, (uint8_t) (r * 8), (uint8_t) rowColours[r] }));
    EXPECT_EQ (link.sent[1], (std::array<uint8_t, 3> { 0x96, 1, 0 }));

    link.sent.clear();
    EXPECT_EQ (GridPadLights::send (link, GridPadLights::compute (link.mappings, grid)), 0);

    // The live cell of row 1 and the muted row 2.
    grid.cellPlaying[1][0] = true;
    grid.rows[2].effectivelyMuted = true;
    EXPECT_EQ (GridPadLights::send (link, GridPadLights::compute (link.mappings, grid)), 2);
    EXPECT_EQ (link.sent[0], (std::array<uint8_t, 3> { 0x97, 8, 3 }));
    // Muting keeps colour 67 and changes just the status, 0x96 to 0x90, which is enough to count
    // as a change.
    EXPECT_EQ (link.sent[1], (std::array<uint8_t, 3> { 0x90, 16, 67 }));
}

TEST (GridPadLights, ColumnPadLightsOnlyForTheLastColumnLaunch)
{
    const std::vector<GridControllerLink::NoteMapping> mappings { { 100, 1, -1, 2 }, { 101, 1, -1, 3 }, { 102, 5, -1, -1 } };
    quillo::master::MidiStackGridSnapshot grid;
    grid.playingColumn = 2;
    auto pads = GridPadLights::compute (mappings, grid);
    // Pad 100 maps to the playing column 2 but stays dark while columnLaunch is false.
    EXPECT_EQ (pads[100].velocity, 0);

    grid.columnLaunch = true;
    pads = GridPadLights::compute (mappings, grid);
    EXPECT_EQ (pads[100], (GridControllerLink::PadState { 7, 3 }));
    EXPECT_EQ (pads[101], (GridControllerLink::PadState { 6, 0 }));
    EXPECT_EQ (pads[102], (GridControllerLink::PadState { 6, 0 }));
}

TEST (GridPadLights, OnlyAnOpenEnabledApcMiniMk2GetsLights)
{
    RecordingLink link;
    link.preset = "custom";
    EXPECT_FALSE (GridPadLights::isAvailable (link));
    link.builtIn = "apc_mini_mk2";
    EXPECT_TRUE (GridPadLights::isAvailable (link));
    link.disabled = true;
    EXPECT_FALSE (GridPadLights::isAvailable (link));
    // Each condition is restored before the next is broken, so each refusal has a single cause.
    link.disabled = false;
    link.outputOpen = false;
    EXPECT_FALSE (GridPadLights::isAvailable (link));
}
} // namespace
