#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// The instrument types a library file is labelled with ("drums", "bass",
// "chord", "pad", "melody", "plucks", "arpeggios", "song"), their display
// data, and the library rule that adjusts the classifier's types by words in
// the file name. A classification text is the types joined with ";" and no
// blanks. Static functions; the tables are built once on first use and only
// read afterwards, so any thread may call them concurrently.
struct MidiClassification
{
    struct TypeInfo
    {
        juce::String name; // the type word as stored
        juce::String displayName;
        juce::String tag;  // short upper-case label
        uint32_t backgroundColour = 0; // ARGB
        uint32_t accentColour = 0;     // ARGB
        int priority = 0;              // 1 is the highest
    };

    struct KeywordSet
    {
        juce::String type;
        juce::StringArray words; // lower-case; any of them in the name adds the type
    };

    // The eight types in priority order.
    static const std::vector<TypeInfo>& getAllTypes();
    // Tokens trimmed and compared ignoring case; null when no known type. Points into getAllTypes().
    static const TypeInfo* getHighestPriorityType (const juce::String& classification);

    // The text the library stores: the classifier's types at this tempo, then the
    // name keywords, the tune-word veto and the drum lock.
    static juce::String classifyForLibrary (const juce::MidiFile& file, double tempo, const juce::String& fileNameWithoutExtension);

    static juce::StringArray applyFilenameKeywords (const juce::StringArray& types, const juce::String& fileName);
    // A name keyword may not add "drums" to a tune the classifier did not hear as drums.
    static juce::StringArray applyTuneWordVeto (const juce::StringArray& classifierTypes, const juce::StringArray& keywordTypes, const juce::String& fileName);
    // Drums rule out "chord", "pad", "melody" and "arpeggios".
    static juce::StringArray applyDrumLock (const juce::StringArray& types);
    static bool fileNameHasTuneWord (const juce::String& fileName);

    static const std::vector<KeywordSet>& getFilenameKeywords();
    static const juce::StringArray& tuneFilenameWords();
};
