#pragma once

#include "core/chords/ChordSegment.h"
#include "core/model/NoteEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <utility>
#include <vector>

namespace MidiAlgorithms
{
// Cuts a part into chord segments where its harmony changes. Stateless; any
// thread, concurrently. Each detection that finds work writes one
// "[ChordDetector] " line to the shared log.
struct ChordDetector
{
    // Notes in any order, channels ignored (drums count like other notes). A
    // totalLength below 1 is measured from the notes. beatsPerBar is accepted
    // for callers and not read. Fewer than two notes, or a resolution below 1,
    // give no segments.
    static std::vector<ChordSegment> detect (const std::vector<NoteEvent>& notes, int ppq, int totalLength, int beatsPerBar);

    // The segments of every non-drum note of a file, at the file's resolution.
    static std::vector<ChordSegment> detectFromMidiFile (const juce::MidiFile& file, int beatsPerBar);

    // Whether at least half of the part's onset groups (notes within an eighth of
    // a quarter note) hold two or more notes, and that share.
    static std::pair<bool, float> isChordProgression (const std::vector<NoteEvent>& notes, int ppq);

    // The type name of a set of pitch classes taken relative to the bass.
    static juce::String typeForIntervals (const std::array<bool, 12>& intervals);

    // The log line of one detection.
    static juce::String describe (const std::vector<ChordSegment>& segments, bool staccato, float durationGapRatio);
};
} // namespace MidiAlgorithms
