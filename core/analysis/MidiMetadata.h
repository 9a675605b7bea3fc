#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

// A file's basics for the library: tempo, key, metre, length in bars, note and
// voice counts. The scanner calls these steps one by one; analyzeFile and
// analyzeStream chain them. Stateless; any thread.
struct MidiMetadata
{
    struct Summary
    {
        int noteCount = 0;          // note-ons above velocity 0, all tracks
        int voiceCount = 0;         // distinct (track index, channel) pairs holding them
        double bars = 0.0;          // whole bars at the given tempo; 0 without sound, tempo or time base
        int bpm = 0;                // as handed in
        int timeSigNumerator = 4;   // of the first time signature
        int timeSigDenominator = 4;
        juce::String key;           // as handed in
    };

    struct KeyAnalysis
    {
        juce::String name;                          // "D# minor" from the notes, "Eb maj" from a key signature, or empty
        std::array<float, 12> pitchClassWeights {}; // C first; only when the key came from the notes
        int notesAnalysed = 0;
        bool fromContent = false;
        float confidence = 0.0f;                    // the key's margin over its best rival, from the notes only
    };

    // Empty when the file cannot be opened or read as MIDI.
    static std::optional<Summary> analyzeFile (const juce::File& file);
    static std::optional<Summary> analyzeStream (juce::InputStream& stream);

    // The first usable tempo event in track order, as whole bpm within 40..220;
    // 120 without one.
    static int detectTempo (const juce::MidiFile& file);

    static juce::String detectKey (const juce::MidiFile& file);
    // The file's time stamps must still be in ticks.
    static KeyAnalysis analyzeKey (const juce::MidiFile& file);

    // Length and counts of a file whose time stamps are already in seconds.
    static Summary analyzeSecondsFile (const juce::MidiFile& file, int bpm, const juce::String& key);

    // 40..220 from "98 bpm", "98bpm" or the number before a key ("124_Am"); 0 when
    // the name carries none.
    static int extractTempoFromFilename (const juce::String& fileName);

    // "Eb maj", "F# min"; empty for a count outside -7..7 (negative counts flats).
    static juce::String keySignatureToString (int sharpsOrFlats, bool isMajor);
};
