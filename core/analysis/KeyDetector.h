#pragma once

#include <juce_core/juce_core.h>

// Finds a musical key written into a file name ("Bass_C#m_120.mid",
// "Lead F sharp minor.mid"). Static functions without state; any thread,
// concurrently.
struct KeyDetector
{
    struct KeyInfo
    {
        juce::String root;       // "A" to "G" once normalised
        juce::String accidental; // "#", "b" or empty once normalised; before, the text as found
        juce::String quality;    // "major", "minor" or empty once normalised; before, the word as found
        bool found = false;

        KeyInfo() = default;
        KeyInfo (juce::String rootText, juce::String accidentalText, juce::String qualityText);

        // Root and accidental, then " " and the quality when there is one; empty when not found.
        juce::String getFullKeyName() const;
    };

    // The name as the caller has it (with or without extension); normalised when found.
    static KeyInfo detectKeyFromFilename (const juce::String& fileName);
    static juce::String getKeyFromFilename (const juce::String& fileName);

    // The steps of the detection, public for their own tests and callers.
    static juce::String preprocessFilename (const juce::String& fileName);
    static KeyInfo findKeyPattern (const juce::String& text);
    static KeyInfo findEnhancedKeyPattern (const juce::String& text);
    static KeyInfo findLastKeyWord (const juce::String& text);
    static KeyInfo findStandaloneNotePattern (const juce::String& text);
    static KeyInfo normalizeKeyInfo (const KeyInfo& info);
    static bool isAccidental (const juce::String& text, int position, int& length);
    static bool isQuality (const juce::String& text, int position, int& length);
    static juce::String normalizeAccidental (const juce::String& accidental);
    static juce::String normalizeQuality (const juce::String& quality);
    static bool isValidNoteLetter (juce::juce_wchar c);
};
