#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <vector>

// Moves the melodic notes of a sequence into a target key, by transposing from
// the material's own root or by quantising onto a target scale. Notes on MIDI
// channel 10 never move. Static functions on the caller's sequence; any thread,
// concurrently (the scale table is built once, thread-safely, on first use).
struct KeyShiftProcessor
{
    struct KeyShiftParams
    {
        bool enabled = false;
        int algorithm = 0;                        // 0 transpose, 1 quantise; anything else does nothing
        int targetRoot = 0;                       // pitch class, 0 = C
        int sourceRoot = 0;                       // pitch class of the material's key
        std::vector<int> scaleIntervals;          // target scale above targetRoot
        juce::String scaleMode { "constrain" };    // foreign notes when quantising: "keep", "filter", else constrain
        juce::String transposeScaleMode { "keep" }; // the same, applied after a transposition
        bool sourceRootKnown = true;              // without it nothing is transposed
    };

    static void applySequence (juce::MidiMessageSequence& sequence, const KeyShiftParams& params);
    static void applyToMelodicNotes (juce::MidiMessageSequence& sequence, const KeyShiftParams& params);
    static void quantizeSequence (juce::MidiMessageSequence& sequence, int root, const std::vector<int>& intervals, const juce::String& policy);
    // Nearest note of the scale in any octave, the lower one on equal distances.
    static void constrainToScale (juce::MidiMessageSequence& sequence, int root, const std::vector<int>& intervals);

    // Unknown ids give the major scale; ids are compared in lower case.
    static std::vector<int> getScaleIntervals (const juce::String& scaleId);
    static bool isKnownScaleType (const juce::String& scaleId);
    static const std::map<juce::String, std::vector<int>>& scaleDefinitions();
};
