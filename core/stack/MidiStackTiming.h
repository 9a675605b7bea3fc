#pragma once

#include "core/stack/MidiStackCell.h"

#include <cstdint>

// Cell lengths measured at 480 ticks per quarter and snapped to the bar grid,
// so a pattern a few ticks short or long of its bars still loops on bars.
// Stateless; any thread (the Doruvu processor calls it when it fills a cell).
struct MidiStackTiming
{
    struct CellTiming
    {
        double rawTicks = 0.0;
        double snappedTicks = 0.0;
        int32_t snappedBars = 0;
        bool wasSnapped = false;
    };

    // allowHalfBar lets a very short pattern (drums) loop every half bar.
    static CellTiming computeCellTiming (double rawTicks, double barTicks, bool allowHalfBar);
};

// Recomputes the cell's four timing fields from its file; all zero when the file
// cannot be read, has an SMPTE or zero time division, or plays nothing. Row 0
// (Drums) allows half-bar cells.
void computeCellTimingForFile (MidiStack::Cell& cell, int row);
