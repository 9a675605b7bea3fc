#pragma once

#include "core/chords/ChordFitData.h"
#include "core/midi/NotePattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// The Chord Fit panel's preview work: the inspected file read, repeated to the
// reference and fitted, its picture, and the working files. Plain functions;
// the panel calls them on the message thread.
namespace ChordFitPreview
{
struct Fitted
{
    juce::MidiMessageSequence sequence;
    int ppq = 0;
    // The source's bar length in beats, from its first time signature.
    double beatsPerBar = 4.0;
    // Above 0 when the source is longer than the reference loop: the source's
    // length in reference ticks, to which the reference picture is looped.
    int loopReferenceTo = 0;
};

// A file's tracks merged into one sequence with program changes kept; ppq 0 when unreadable.
juce::MidiMessageSequence readMerged (const juce::File& file, int& ppq);

// The source as the preview plays it: unchanged while chord fit is off.
Fitted fit (const juce::File& source, const MidiAlgorithms::ChordFitData& reference, const juce::String& mode, bool enabled);

// Notes paired first-on with first-off per channel and pitch; unterminated and
// zero-length notes last a quarter beat.
NotePattern buildPattern (const juce::MidiMessageSequence& sequence, int ppq);

// The reference repeated to a target length in reference ticks; none when it cannot be.
std::optional<juce::MidiFile> loopReference (const juce::File& reference, const MidiAlgorithms::ChordFitData& data, int targetTicks);

// "<name> | 4 -> 6 bars (looped)", in bars of beatsPerBar quarter notes.
juce::String loopedLabel (const juce::String& fileName, const MidiAlgorithms::ChordFitData& data, int targetTicks, double beatsPerBar);

// "<stem>_<id>.mid", or "<stem>.mid" without a library id.
juce::String workingFileName (const juce::String& stem, bool found, int64_t id);

// Deletes the "*.mid" files directly in the folder last modified more than an hour ago.
void purgeOldFiles (const juce::File& folder);

// Writes a type-1 file with one track; on failure nothing is left at the target.
bool writeSingleTrack (const juce::File& target, const juce::MidiMessageSequence& track, int ppq);

// The reference on channel 1 and the source (fitted when enabled, without
// wrapping) on channel 2 at 480 ppq and 120 BPM, the shorter repeated to the
// longer in whole bars. None when either file has no events.
std::optional<juce::MidiMessageSequence> playTogetherTrack (const juce::File& reference, const juce::File& source,
                                                            const MidiAlgorithms::ChordFitData* data, const juce::String& mode,
                                                            bool enabled);
} // namespace ChordFitPreview
