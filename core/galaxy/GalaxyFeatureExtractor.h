#pragma once

#include "core/galaxy/GalaxyFingerprintData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// Builds a file's 58-value galaxy feature vector (each value 0..1) from its
// fingerprint, its library data and, when the file can be read, its MIDI
// content. Slots 0..33 come from the fingerprint and the library data, slots
// 34..57 from the notes. Static functions without state: the scanner's worker
// and pool threads call them concurrently, each call reading the file itself.
struct GalaxyFeatureExtractor
{
    static constexpr int featureCount = 58;
    static constexpr int contentSlotsBegin = 34;

    // The library data of one file.
    struct FileInfo
    {
        int tempo = 0;      // BPM
        int noteCount = 0;
        int trackCount = 0;
        double duration = 0.0; // bars
        juce::String classification; // "melody;chord"
        bool inDrumFolder = false;
    };

    struct Result
    {
        std::array<float, featureCount> features {};
        float snippetOffset = 0.0f; // seconds: start of the densest stretch of onsets
        int quality = 0;            // 1 read from the file, -1 unreadable, 0 stored data only
    };

    // The file is read and parsed here, independently of any parse of the caller.
    static Result computeFromFile (const juce::File& file, const GalaxyFingerprintData& fingerprint, const FileInfo& info);
    // Slots 0..33 only, without reading any file.
    static Result computeFromDbOnly (const GalaxyFingerprintData& fingerprint, const FileInfo& info);

    // The steps, each writing its slots.
    static void computeFingerprintStats (const GalaxyFingerprintData& fingerprint, std::array<float, featureCount>& features);
    static void computeMetadataFeatures (const FileInfo& info, const GalaxyFingerprintData& fingerprint, std::array<float, featureCount>& features);
    // On a parsed file, in ticks or seconds (only note-ons are counted).
    static void computePitchHistogram (const juce::MidiFile& file, std::array<float, featureCount>& features);
    // On a file whose time stamps are in seconds.
    static void computeExtendedFeatures (const juce::MidiFile& file, std::array<float, featureCount>& features);
    static float computeSnippetOffset (const juce::MidiFile& file);

    // The standard parse with matching note-offs; when it fails, the same bytes
    // without 1 to 16 trailing bytes after the declared track chunks.
    static bool parseWithTrailingBytesRecovery (juce::InputStream& stream, juce::MidiFile& target);
};
