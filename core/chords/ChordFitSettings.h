#pragma once

#include "core/chords/ChordFitData.h"
#include "core/chords/ChordMappingMode.h"

#include <memory>

namespace MidiAlgorithms
{
// The chord-fit step of a transform chain. A plain value; the reference data is
// shared read-only, so copies may travel to any thread.
struct ChordFitSettings
{
    bool enabled = false;
    ChordMappingMode mode = ChordMappingMode::Nearest;
    bool loopReference = true; // ticks at or past the reference's end wrap to its start
    bool skipDrums = true;     // notes on MIDI channel 10 pass unchanged
    std::shared_ptr<const ChordFitData> data;
};
} // namespace MidiAlgorithms
