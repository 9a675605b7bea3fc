#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Joins split part files into one file for a mixed audition. Static, no state;
// the caller's thread.
struct SplitMixMerge
{
    // The first file whole, with the notes and controllers of the others added to
    // its part track. An empty file (no tracks) for no files or mixed time formats.
    static juce::MidiFile merge (const std::vector<juce::MidiFile>& files);
    // The same, for files kept elsewhere (none null), without copying them.
    static juce::MidiFile mergeKept (const std::vector<const juce::MidiFile*>& files);
    // The bytes mergeKept's file writes as a type-1 file, appended to out without
    // building that file: an event holder for each merged event is what made a mix's
    // restart slow. False (nothing written) where mergeKept gives an empty file.
    static bool writeKept (const std::vector<const juce::MidiFile*>& files, juce::MemoryOutputStream& out);
};
