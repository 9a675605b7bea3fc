#pragma once

#include "core/midi/ChordSegment.h"
#include "core/model/ChordInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace MidiAlgorithms
{
// A chord reference: its chords quantised to whole bars of four quarter notes
// (whatever its time signature), its resolution and its loop length. Built once,
// then shared read-only (shared_ptr<const ChordFitData>) by any number of
// threads. The builders keep no state and may run on any thread.
struct ChordFitData
{
    std::vector<ChordInfo> chords; // ascending start; entries may overlap
    int ppq = 480;
    int ticksPerBar = 1920;        // always 4 * ppq
    int loopLengthTicks = 0;       // the period after which the progression repeats
    juce::String sourceName;       // full path when built from a file

    // Default data when the path is not a readable MIDI file.
    static ChordFitData fromMidiFile (const juce::File& file);
    // The file supplies the name only. A file without a ticks-per-quarter time
    // format gives default data.
    static ChordFitData fromMidiFile (const juce::MidiFile& midiFile, const juce::File& file);
    // Time stamps in ticks at ppq; anchorName only names the log line (none when
    // empty). A ppq below 1 gives default data.
    static ChordFitData fromSequence (const juce::MidiMessageSequence& sequence, int ppq, const juce::String& anchorName);

    // The first chord covering the reference tick. With wrap, ticks at or past
    // the loop length wrap to the start; ticks below it are used as they are.
    const ChordInfo* getChordAtTick (int tick, bool wrap) const;

    // Whether some chord holds two different pitch classes: only such a
    // reference can move notes anywhere but octaves of one class.
    bool hasChordWithDistinctPitchClasses() const;

    void clear();

    // Chord bands for drawing, clipped to maxBeats; chords starting at or after
    // it are left out without renumbering the rest.
    static std::vector<ChordSegment> buildChordSegments (const ChordFitData& data, double maxBeats);
};
} // namespace MidiAlgorithms
