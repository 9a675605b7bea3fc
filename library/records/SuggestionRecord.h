#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LibraryBrowse
{
// The light record of similarity lists, cell suggestions and random sets. Only the
// fingerprint similarity writes the four score members; -1 means not computed. A plain
// value for any thread.
struct SuggestionRecord
{
    std::int64_t id = 0;
    juce::String fileName;
    juce::String filePath;
    juce::String key;
    double duration = 0.0;
    int tempo = 0;
    int noteCount = 0;
    int trackCount = 0;
    std::int64_t fileSize = 0;
    juce::String midiClassification;
    std::int64_t lastModified = 0;
    float score = 0.0f;
    float melodySimilarity = -1.0f;
    float rhythmSimilarity = -1.0f;
    float chordSimilarity = -1.0f;
};
} // namespace LibraryBrowse
