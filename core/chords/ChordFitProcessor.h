#pragma once

#include "core/chords/ChordFitData.h"
#include "core/chords/ChordMappingMode.h"
#include "core/model/ChordInfo.h"
#include "core/model/NoteEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace MidiAlgorithms
{
// Moves the pitches of a part onto the chords of a reference. Stateless; every
// function returns a new sequence or file and may run on any thread at once.
struct ChordFitProcessor
{
    // sourcePpq is the resolution of the sequence's time stamps. Reference data
    // without chords, or a sourcePpq below 1, gives an unchanged copy.
    static juce::MidiMessageSequence applyChordFit (const juce::MidiMessageSequence& sequence, const ChordFitData& data,
                                                    ChordMappingMode mode, int sourcePpq, bool skipDrums, bool loopReference);

    // Every track fitted. With loopReference a part shorter than the reference is
    // first repeated in whole bars up to the reference's length. A file without a
    // ticks-per-quarter time format comes back unchanged.
    static juce::MidiFile applyChordFitToFile (const juce::MidiFile& file, const ChordFitData& data,
                                               ChordMappingMode mode, bool skipDrums, bool loopReference);

    // Tracks repeated every sourceLength ticks up to targetLength ticks; a
    // sourceLength below 1 is measured. Only the last copy keeps its
    // end-of-track events, so no track ends before its last event.
    static juce::MidiFile extendMidiFileToLength (const juce::MidiFile& file, int targetLength, int sourceLength);

    // The largest event time stamp of all tracks, truncated; 0 without events.
    static int getMidiFileLengthTicks (const juce::MidiFile& file);

    static int mapNoteToChord (int pitch, const ChordInfo& chord, ChordMappingMode mode);
    static int mapNearestNote (int pitch, const std::vector<int>& chordNotes);
    static int mapScaleAware (int pitch, const ChordInfo& chord);
    static int mapRootOnly (int root, int octave);

    // True for the zero-based drum channel 9 when drums are skipped.
    static bool shouldExcludeChannel (int channel, bool skipDrums);

    // Scale intervals above the root for a chord type name.
    static std::vector<int> deriveScaleFromChordType (const juce::String& chordType);

    // True when every time signature is 4/4, or there is none.
    static bool validateTimeSignature (const juce::MidiFile& file);

    static juce::String modeToString (ChordMappingMode mode);
    // Exact, case-sensitive: "scale", "root"; anything else is Nearest.
    static ChordMappingMode stringToMode (const juce::String& text);

    // Detected chords snapped to a grid of beatsPerGrid quarter notes, each
    // covering every grid cell it touches; equal neighbours merge. A resolution
    // or grid below 1 gives no chords.
    static std::vector<ChordInfo> detectAndQuantizeChords (const juce::MidiFile& midiFile, int beatsPerGrid);
    static std::vector<ChordInfo> detectAndQuantizeChords (const juce::MidiMessageSequence& sequence, int ppq, int beatsPerGrid);

    // Every note-on above velocity 0, in event order, all channels. Relies on the
    // note pairs already matched; an unmatched note-on lasts 480 ticks.
    static std::vector<NoteEvent> extractNoteEvents (const juce::MidiFile& file);
    static std::vector<NoteEvent> extractNoteEventsFromSequence (const juce::MidiMessageSequence& sequence);
};
} // namespace MidiAlgorithms
