/*
 * Works out how long a cell lasts in whole bars. computeCellTimingForFile parses and processes the
 * cell's file, takes the loop length or else the end of the processed events, and lets
 * computeCellTiming round it; the results are cached in the cell.
 */
#include "core/stack/MidiStackTiming.h"

#include "core/midi/MidiFileTimeSignature.h"
#include "core/stack/MidiStackBuilder.h"

#include <cmath>

MidiStackTiming::CellTiming MidiStackTiming::computeCellTiming (double rawTicks, double barTicks, bool allowHalfBar)
{
    CellTiming timing;
    timing.rawTicks = rawTicks;
    if (rawTicks <= 0.0 || barTicks <= 0.0)
    {
        timing.snappedTicks = barTicks;
        timing.snappedBars = 1;
        return timing;
    }

    const auto bars = rawTicks / barTicks;
    const auto nearest = std::round (bars);
    // A length within 0.05 bar of a whole number counts as that number, so a slight overrun adds
    // no bar. With 1920-tick bars, 2000 ticks give 1 bar and 2100 give 2.
    auto value = (nearest >= 1.0 && std::abs (bars - nearest) <= 0.05) ? nearest : bars;

    if (value <= 0.5)
        value = allowHalfBar ? 0.5 : std::ceil (value);
    else
        value = std::ceil (value);

    timing.snappedTicks = barTicks * value;
    // Capped before the cast, as a double too large for int32_t has no defined conversion. A half
    // bar counts as 1.
    timing.snappedBars = (int32_t) std::max (1.0, std::min (std::ceil (value), 2147483647.0));
    timing.wasSnapped = std::abs (value - bars) > 0.000001;
    return timing;
}

void computeCellTimingForFile (MidiStack::Cell& cell, int row)
{
    // Cleared first, so each early return below leaves zeros instead of the timing of an earlier
    // file.
    cell.rawTicks = 0.0;
    cell.snappedTicks = 0.0;
    cell.snappedBars = 0;
    cell.wasSnapped = false;

    juce::MidiFile midiFile;
    if (! MidiStackBuilder::parseCellFile (cell, midiFile))
        return;

    const auto processed = MidiStackBuilder::processCell (cell, midiFile);
    // An SMPTE file processes to nothing; its loop region still gives the cell a length.
    const auto loopTicks = cell.loopLenBeats > 0.0 ? MidiStackBuilder::stackTicksPerQuarter * cell.loopLenBeats : 0.0;
    if (loopTicks == 0.0 && processed.getNumEvents() == 0)
        return;

    // A broken time signature counts as 4/4 rather than a bar of no length.
    const auto [numerator, denominator] = midiFileTimeSignature (midiFile);
    const auto barTicks = numerator > 0 && denominator > 0 ? numerator * MidiStackBuilder::barTicks / denominator : MidiStackBuilder::barTicks;

    const auto length = loopTicks > 0.0 ? loopTicks : processed.getEndTime();
    // Only the drums row may last half a bar.
    const auto timing = MidiStackTiming::computeCellTiming (length, barTicks, row == 0);
    cell.rawTicks = timing.rawTicks;
    cell.snappedTicks = timing.snappedTicks;
    cell.snappedBars = timing.snappedBars;
    cell.wasSnapped = timing.wasSnapped;
}
