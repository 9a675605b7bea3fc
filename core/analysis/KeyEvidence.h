#pragma once

#include "core/analysis/MidiMetadata.h"

#include <juce_core/juce_core.h>

#include <array>

// Weighs the key found in a file's notes against the key written in its name,
// giving the key text the library stores and whether it is unsure. Static
// functions without state; any thread, concurrently.
struct KeyEvidence
{
    // What a file's notes say about its key (filled by MidiMetadata::analyzeKey).
    struct Evidence
    {
        juce::String key;                // "C# minor" from the notes, else a key signature's "Bb maj", else empty
        std::array<float, 12> weights {}; // pitch-class weights when the key came from the notes
        int noteCount = 0;
        bool fromContent = false;
        float confidence = 0.0f;
    };

    struct Decision
    {
        juce::String key; // the text for the library's key column
        bool unsure = false;
    };

    static Evidence fromAnalysis (const MidiMetadata::KeyAnalysis& analysis);

    // Share of the weight outside the major or natural minor scale on root; 0 without weight.
    static float outsideFraction (const std::array<float, 12>& weights, int root, bool major);

    // The notes alone are trusted: enough notes, a clear margin, and practically none outside the key.
    static bool isSure (const Evidence& evidence);

    // fileName as the scanner has it, with its extension.
    static Decision decide (const Evidence& evidence, const juce::String& fileName);

    static constexpr int minSureNotes = 16;
    static constexpr float minSureConfidence = 0.1f;
    static constexpr float maxSureOutside = 0.000001f;
    // A key in the name wins alone when the notes stray from it by at most this share.
    static constexpr float maxNameKeyOutside = 0.02f;
};
