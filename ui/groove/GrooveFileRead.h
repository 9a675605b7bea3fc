#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The file as a grid cell holding only its path, read for audition (programs kept);
// ticksPerQuarter becomes the file's, 480 when nothing could be read. Message thread.
juce::MidiMessageSequence grooveReadFileAsCell (const juce::String& path, short& ticksPerQuarter);
