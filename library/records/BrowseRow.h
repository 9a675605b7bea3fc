#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LibraryBrowse
{
// One row of the file list as the browse queries return it; NULL columns read as 0 or
// empty text. A plain value for any thread.
struct BrowseRow
{
    std::int64_t id = 0;
    juce::String fileName;
    juce::String filePath;
    juce::String key;
    double duration = 0.0; // bars
    int tempo = 0;
    int trackCount = 0;
    int rating = 0;
    int octaveOffset = 0;
    int semitoneOffset = 0;
    std::int64_t lastModified = 0;
    juce::String description;
    std::int64_t lastPlayed = 0; // ms since 1970
    juce::String createdAt;
    juce::String classification; // ';'-separated types
    juce::String genre;          // ';'-separated genres
    juce::String timeSignature;
    bool drumFolder = false;
    int noteCount = 0;
};
} // namespace LibraryBrowse
