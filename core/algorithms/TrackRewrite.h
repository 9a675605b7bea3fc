#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/model/MidiPattern.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// What the algorithms that rewrite a file track by track share: the track
// walk, one set of error texts, and a file that is never written over (a name
// already taken fails the variant). Any thread.
namespace TrackRewrite
{
// The source track (at its index) and its notes and timed events.
using Rewrite = std::function<juce::MidiMessageSequence (int index, const juce::MidiMessageSequence& track, MidiAlgorithms::MidiPattern pattern)>;

// Adds one track to output per source track: a missing or empty track stays
// empty; with ticksPerQuarter below 1 (zero or frame-based timing) every track
// is copied as it is; the rest go through rewrite.
void rewriteTracks (const juce::MidiFile& input, juce::MidiFile& output, int ticksPerQuarter, const Rewrite& rewrite);

// Writes the file as type 1 at target; on success sets outputPath and success,
// else error "Failed to write MIDI file" or "Failed to create output file".
void write (const juce::MidiFile& file, const juce::File& target, BaseAlgorithm::Result& result);

// The source's bytes unchanged at target; error "Failed to copy file".
void copy (const juce::File& source, const juce::File& target, BaseAlgorithm::Result& result);
} // namespace TrackRewrite
