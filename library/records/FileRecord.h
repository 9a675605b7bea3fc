#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LibraryBrowse
{
// The full record of one library file. A failed or partial read leaves the defaults, so
// `found` tells whether a row was read. A plain value for any thread.
struct FileRecord
{
    bool found = false;
    std::int64_t id = 0;
    juce::String filePath;
    juce::String fileName;
    juce::String key;
    double duration = 0.0; // bars
    int tempo = 0;
    int noteCount = 0;
    int trackCount = 0;
    juce::String genre;              // ';'-separated
    juce::String midiClassification; // ';'-separated
    juce::String timeSignature;
    juce::String description;
    std::int64_t fileSize = 0;
    std::int64_t lastModified = 0;
    bool folderOnline = true;
    bool isDrum = false;
    bool keyUnsure = false;
    int octaveOffset = 0;
    int semitoneOffset = 0;
};
} // namespace LibraryBrowse
