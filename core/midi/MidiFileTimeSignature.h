#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <utility>

// {numerator, denominator} of one time-signature meta event. The denominator is
// 2 to the power of the event's second byte, or 0 (unusable) when that power does
// not fit an int: JUCE's own reading shifts by the raw byte. Any thread.
std::pair<int, int> timeSignatureOf (const juce::MidiMessage& timeSignatureEvent);

// The first time signature of a file as {numerator, denominator}: tracks in
// order, events in order; 4/4 when there is none. Stateless; any thread.
std::pair<int, int> midiFileTimeSignature (const juce::MidiFile& file);

// The same for a file on disk; 4/4 also when it cannot be loaded.
std::pair<int, int> midiFileTimeSignature (const juce::File& file);

// A library record's "n/d" text as {n, d} when it holds a "/" and both integers are
// above 0; nothing otherwise. Stateless; any thread.
std::optional<std::pair<int, int>> timeSignatureOfText (const juce::String& text);

// A bar of the first time signature in quarter-note beats (6/8 is 3, 3/4 is 3); 4 when
// there is none or it gives no positive length. What every picture numbers its bars by.
double beatsPerBarOf (std::pair<int, int> timeSignature);
double midiFileBeatsPerBar (const juce::MidiFile& file);
