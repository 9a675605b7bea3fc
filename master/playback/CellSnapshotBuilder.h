#pragma once

#include "core/stack/MidiStackCell.h"
#include "registry/CellSnapshot.h"

#include <cstdint>

namespace quillo::master
{
// Fills a row snapshot from a grid cell: its notes in beats from the cell's file
// (at most CellSnapshot::maxNotes kept, the count before the cut in
// sourceNoteCount), channel, program, tempo and loop length. A scene length in
// ticks at 480 per quarter note above 0 lays the cell out over that common length;
// otherwise the loop is the cell's snapped length. A cell without a readable file
// gives a snapshot without notes. Neither the mute nor a launch position is set.
// Message thread (reads the cell's file).
void buildSnapshotFromCell (CellSnapshot& snapshot, const MidiStack::Cell& cell, uint64_t snapshotId,
                            double sceneLengthTicks, uint64_t cellKey, int row);
} // namespace quillo::master
