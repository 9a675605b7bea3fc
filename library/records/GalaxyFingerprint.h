#pragma once

#include <cstdint>
#include <vector>

namespace LibraryBrowse
{
// A file's stored fingerprint lists and the galaxy vector made from them. Plain values
// for any thread.
struct GalaxyFingerprint
{
    std::int64_t fileId = 0;
    int version = 1;
    std::vector<std::int8_t> melodyIntervals;
    std::vector<float> rhythmOnsets;
    std::vector<std::int8_t> chordDegrees;
    std::uint8_t chordCount = 0;
    std::uint8_t articulationScore = 128;
};

// quality: 1 computed from the MIDI file, 0 from stored data alone, -1 unreadable file.
struct GalaxyVectorRecord
{
    std::int64_t fileId = 0;
    int version = 0;
    std::vector<float> vector;
    float snippetOffset = 0.0f;
    int quality = 0;
};
} // namespace LibraryBrowse
