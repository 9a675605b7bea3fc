#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The blob forms of similarity data: plain little-endian float32 (galaxy vectors, and
// rhythm onsets of rhythm_codec 0) and the same bytes as one zlib stream (rhythm onsets
// of rhythm_codec 1). Stateless; any thread. Corrupt blobs decode to an empty list and
// write one log line.
struct GalaxyBlobCodec
{
    static juce::MemoryBlock encodeF32LE (const std::vector<float>& values);
    static std::vector<float> decodeF32LE (const void* bytes, size_t byteCount);
    // The first count values of a plain blob (which holds at least that many) into values.
    static void decodeF32LEInto (const void* bytes, float* values, size_t count);

    // Level 6, 15-bit window, zlib wrapper; an empty list gives an empty block.
    static juce::MemoryBlock encodeF32LEZlib (const std::vector<float>& values);
    static std::vector<float> decodeF32LEZlib (const void* bytes, size_t byteCount);

    // A stored rhythm_onsets blob under its rhythm_codec (1 zlib, anything else plain).
    static std::vector<float> decodeRhythmOnsets (const void* bytes, size_t byteCount, int rhythmCodec);
};
