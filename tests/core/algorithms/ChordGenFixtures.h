#pragma once

#include "core/algorithms/ChordGenAnalysis.h"

namespace quillo::test
{
// A melody note on channel 1 whose onset is its start.
inline ChordGen::Note melodyNote (int pitch, int start, int end, int velocity = 100)
{
    return { start, end, pitch, velocity, 1, start };
}

// A slot without melody.
inline ChordGen::Slot emptySlot (int start, int end)
{
    ChordGen::Slot slot;
    slot.start = start;
    slot.end = end;
    return slot;
}
} // namespace quillo::test
