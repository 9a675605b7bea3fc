#pragma once

#include <juce_core/juce_core.h>

namespace quillo::bench
{
// A folder tree of small generated MIDI files shaped like a user's loop library: drum
// patterns on channel 10 and melodic parts (bass, chords, leads, arrangements) in every
// key, tempos from 70 to 175 BPM in the conductor track and often in the name, three
// metres, 1 to 8 bars, and folder names with genre words. The same count gives the same
// files. Built in a private temporary folder and removed with the object. The
// benchmark's thread.
struct GeneratedMidiTree
{
    explicit GeneratedMidiTree (int fileCount);
    ~GeneratedMidiTree();
    GeneratedMidiTree (const GeneratedMidiTree&) = delete;
    GeneratedMidiTree& operator= (const GeneratedMidiTree&) = delete;

    juce::File folder; // private temporary folder: the tree, data folders, databases
    juce::File root;   // the tree's top folder
    juce::Array<juce::File> files;
};
} // namespace quillo::bench
