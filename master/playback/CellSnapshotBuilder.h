#pragma once

#include "core/stack/MidiStackBuilder.h"
#include "core/stack/MidiStackCell.h"
#include "core/theory/KeyShiftProcessor.h"
#include "registry/CellSnapshot.h"

#include <cstdint>

namespace quillo::master
{
// Fills a row snapshot from a grid cell: the cell's notes in beats (key shift and
// chord fit applied when either is on), sorted by start, channel and note, at most
// CellSnapshot::maxNotes kept (the earliest; the count before the cut in
// sourceNoteCount), with channel, program, tempo and loop length. A scene length in
// ticks at 480 per quarter note above 0 lays the cell out over that common length;
// otherwise the loop is the cell's cached length. A cell without a readable file
// gives a snapshot without notes. Mute, launch and anchor fields are the caller's.
// Any thread; it reads and merges the cell's file on every call (a cell launch on the
// grid's worker, the other grid operations on the message thread).
void buildSnapshotFromCell (CellSnapshot& snapshot, const MidiStack::Cell& cell, uint64_t snapshotId,
                            const KeyShiftProcessor::KeyShiftParams& keyShift, double sceneLengthTicks, uint64_t cellKey,
                            int row, const MidiStackBuilder::ChordFitParams& chordFit);
} // namespace quillo::master
