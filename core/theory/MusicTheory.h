#pragma once

#include "core/theory/KeyResult.h"
#include "core/model/ChordInfo.h"
#include "core/model/NoteEvent.h"
#include "core/model/ScaleInfo.h"

#include <vector>

namespace MidiAlgorithms
{
// Chord, key, scale and style analysis over note events and the theory tables.
// Pure functions; any thread, concurrently.
struct MusicTheory
{
    // Notes starting within half a quarter note of a group's first note form a
    // chord (two notes or more), named from CHORD_TEMPLATES. A resolution below
    // 1 gives no chords.
    static std::vector<ChordInfo> detectChords (const std::vector<NoteEvent>& notes, int ticksPerQuarter);

    // ticksPerQuarter only scales totalBeats; below 1 it gives the empty estimate.
    static KeyResult detectKeyKS (const std::vector<NoteEvent>& notes, int ticksPerQuarter);

    static ScaleInfo detectScale (const std::vector<NoteEvent>& notes);

    // "jazz", "classical" or "pop"; the scale does not change the answer.
    static juce::String detectStyle (const std::vector<ChordInfo>& chords, const ScaleInfo& scale);

    // A key is weakly supported when its correlation is low, its lead over the
    // runner-up is thin for the amount of music, or there is under a beat of it.
    static bool isAmbiguousKey (double correlation, double margin, double totalBeats);
};
} // namespace MidiAlgorithms
