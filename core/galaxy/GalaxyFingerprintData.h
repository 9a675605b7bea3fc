#pragma once

#include <cstdint>
#include <vector>

// A file's galaxy fingerprint: the melody's semitone steps and onset distances,
// the chord roots relative to the key, a chord count and a note-length score.
// A plain value, copied and moved freely; any thread.
struct GalaxyFingerprintData
{
    std::vector<std::int8_t> melodyIntervals; // -127..127
    std::vector<float> rhythmOnsets;          // twice the tick distance between note-ons
    std::vector<std::int8_t> chordDegrees;    // 0..11: first from the key root, then from the previous root
    std::uint8_t chordCount = 0;              // entries of chordDegrees, at most 255
    std::uint8_t articulationScore = 128;     // mean note length in quarter notes (at most 1) x 255
};
