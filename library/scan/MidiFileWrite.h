#pragma once

#include "library/records/GalaxyFingerprint.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// One analysed MIDI file ready to store: the midi_files columns of the scan
// upsert, its fingerprint row and its galaxy vector row. Holds no row id: the
// writer sets the file id of both rows from the id the upsert returns. A plain
// value, moved or deep-copied freely; any thread.
struct MidiFileWrite
{
    juce::String fileName;      // with its extension
    juce::String filePath;      // the row's unique key
    juce::String relativePath;  // from the watched folder's root, "/" separators
    juce::String key;
    std::int64_t watchedFolderId = 0;
    double duration = 0.0;      // whole bars
    int tempo = 0;              // BPM
    int noteCount = 0;
    int trackCount = 0;         // distinct track and channel pairs that carry notes
    std::int64_t fileSize = 0;
    std::int64_t lastModified = 0; // ms since 1970
    juce::String timeSignature;    // "3/4"; stored as NULL when empty
    juce::String midiClassification;
    juce::String instrumentsData;
    juce::String genre;
    juce::String genreSource = "auto";
    bool keyUnsure = false;
    juce::String keySource = "auto";
    juce::String classificationSource = "auto";
    LibraryBrowse::GalaxyFingerprint fingerprint;
    // fingerprint.rhythmOnsets in its stored zlib form, compressed on the analysis thread
    // so the one writer only binds it; none: the writer compresses.
    std::optional<juce::MemoryBlock> storedRhythmOnsets;
    LibraryBrowse::GalaxyVectorRecord galaxyVector { 0, 1, {}, 0.0f, 0 };
    bool hasGalaxyVector = false;
};
