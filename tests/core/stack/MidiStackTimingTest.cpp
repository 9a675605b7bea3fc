/*
 * Checks how a cell's length in ticks is rounded to whole bars, first with plain numbers and then
 * with small MIDI files written for the test. In the file cases, lengths are brought to 480 ticks
 * per quarter before they are snapped.
 */
#include "core/stack/MidiStackTiming.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using MidiStack::Cell;
using quillo::test::MidiFileBuilder;

TEST (MidiStackTiming, SnappingTable)
{
    struct Case
    {
        double raw;
        double bar;
        bool halfBar;
        double snapped;
        int bars;
        bool wasSnapped;
    };
    // With bars of 1920 ticks, 7700 is 20 over four bars and drops back to 7680, while 8000 is 320
    // over and goes up to five. With half bars allowed, 900 fits into 960 but 1000 needs the full
    // bar. A length of 0 still gives one bar.
    const std::vector<Case> cases {
        { 7680, 1920, false, 7680, 4, false },
        { 7700, 1920, false, 7680, 4, true },
        { 8000, 1920, false, 9600, 5, true },
        { 900, 1920, true, 960, 1, true },
        { 900, 1920, false, 1920, 1, true },
        { 1000, 1920, true, 1920, 1, true },
        { 0, 1920, true, 1920, 1, false },
        { 500, 0, false, 0, 1, false },
    };
    for (const auto& c : cases)
    {
        const auto timing = MidiStackTiming::computeCellTiming (c.raw, c.bar, c.halfBar);
        EXPECT_EQ (timing.rawTicks, c.raw);
        EXPECT_EQ (timing.snappedTicks, c.snapped) << c.raw;
        EXPECT_EQ (timing.snappedBars, c.bars) << c.raw;
        EXPECT_EQ (timing.wasSnapped, c.wasSnapped) << c.raw;
    }
}

TEST (MidiStackTiming, TimingFromCellFiles)
{
    const auto write = [] (const MidiFileBuilder& builder, const char* name)
    {
        return builder.writeTo (quillo::test::fixtureFile (juce::String ("timing/") + name)).getFullPathName();
    };

    MidiFileBuilder twoBeats;
    twoBeats.notes (9, { { 36, 0, 100 }, { 38, 480, 420 } }); // ends at 900
    MidiFileBuilder waltz;
    // Six quarters at 96 ticks are 576 ticks, or 2880 at 480 per quarter. A 3/4 bar is then 1440
    // ticks, so this is exactly two bars.
    waltz.ticksPerQuarter (96).timeSignature (3, 4).notes (0, { { 60, 0, 96 * 6 } }); // two 3/4 bars
    MidiFileBuilder silent;
    silent.notes (0, {});
    MidiFileBuilder smpte;
    // The top bit of the division marks SMPTE time, which has no ticks per quarter. Such a file
    // gets a timing from the cell's loop length, 4 x 480 = 1920, and none without a loop.
    smpte.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 100 } });

    struct Case
    {
        juce::String path;
        int row;
        double loopBeats;
        double raw;
        double snapped;
        int bars;
    };
    const auto missing = quillo::test::fixtureFile ("timing/missing.mid").getFullPathName();
    // Row 0 may end on a half bar, so 900 ticks give 960 there and 1920 in row 1. A loop length
    // replaces the length of the notes: 6 beats are 2880 ticks, one and a half bars, which go up
    // to two. For a missing file even a loop length gives zeros.
    const std::vector<Case> cases {
        { write (twoBeats, "twobeats.mid"), 0, 0, 900, 960, 1 },
        { write (twoBeats, "twobeats.mid"), 1, 0, 900, 1920, 1 },
        { write (twoBeats, "twobeats.mid"), 1, 6, 2880, 3840, 2 },
        { write (waltz, "waltz.mid"), 2, 0, 2880, 2880, 2 },
        { write (silent, "silent.mid"), 1, 0, 0, 0, 0 },
        { write (smpte, "smpte.mid"), 1, 4, 1920, 1920, 1 },
        { write (smpte, "smpte.mid"), 1, 0, 0, 0, 0 },
        { missing, 1, 4, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        Cell cell;
        cell.state = Cell::Filled;
        cell.filePath = c.path;
        cell.loopLenBeats = c.loopBeats;
        cell.rawTicks = 1; // stale values are always replaced
        cell.snappedTicks = 1;
        computeCellTimingForFile (cell, c.row);
        EXPECT_EQ (cell.rawTicks, c.raw) << c.path;
        EXPECT_EQ (cell.snappedTicks, c.snapped) << c.path;
        EXPECT_EQ (cell.snappedBars, c.bars) << c.path;
    }
}
