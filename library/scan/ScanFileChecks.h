#pragma once

#include "library/scan/MidiFileWrite.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// The cheap tests a scan puts a file through before and after reading it.
// Stateless; any thread.
namespace LibraryScan
{
constexpr std::int64_t minMidiFileBytes = 14;
constexpr std::int64_t maxMidiFileBytes = 52428800; // 50 MiB

// ".mid", ".midi", ".smf" or ".kar" in any letter case.
bool hasMidiExtension (const juce::File& file);

// A MIDI extension, and an existing file of 14 bytes to 50 MiB.
bool isValidMidiFile (const juce::File& file);

// "MThd" where the reader finds it (at the start, or in a RIFF wrapper) with a
// header length of at least 6, then a chunk walk as the reader walks: chunks of
// other types before the first "MTrk" are skipped, one after a track ends the
// walk, no chunk runs past the end of the file, and chunks without any track fail.
// On failure cause (when given) says what the walk met when it knows more than a
// missing header: "cannot read file: permission denied", "header length 4, under
// the 6 of a MIDI header", "truncated: track 2 declares 500 bytes, 120 remain",
// "no MTrk chunk"; it stays empty for a file without "MThd".
bool checkMagicBytes (const juce::File& file, juce::String* cause = nullptr);
bool checkMagicBytes (juce::InputStream& stream, juce::String* cause = nullptr);

// The first 10 events of every track lie between 0 and 1e9 ticks; reason (when
// given) receives "Invalid event timestamp: " and the first value outside.
bool hasSaneInitialTimestamps (const juce::MidiFile& midi, juce::String* reason = nullptr);

// Paths and name present without a NUL, tempo 20..300, a finite length of at
// least 0 bars, 0..1000 tracks, no negative note count, and at least one byte.
bool validateMidiFileInfo (const MidiFileWrite& record);
} // namespace LibraryScan
