#pragma once

#include "core/algorithms/TrioVae.h"

#include <string>
#include <vector>

// Translation between MIDI files and the trio model: the first four bars of a
// file as melody (programs 0..31), bass (32..39) and drums (channel index 9) in
// a 64 x 692 feature matrix, and the model's tokens back as a four-track file.
// Melody and bass events: 0 nothing new, 1 note-off, 2..89 a note of key
// event + 19 (21..108). Static and stateless; any thread.
class TrioEncoder
{
public:
    static constexpr int eventCount = 90;
    static constexpr int keyOffset = 19;
    static constexpr int lowestKey = 21;
    static constexpr int highestKey = 108;
    static constexpr int drumChannel = 9;

    struct Note
    {
        int32_t pitch = 0;
        int32_t startStep = 0;
        int32_t endStep = 0;
        int32_t program = 0;
        bool isDrum = false;
    };

    // Throws std::runtime_error "Failed to read MIDI file: " + path.
    static std::vector<float> encode (const std::string& path);
    static std::vector<float> encodeNotes (const std::vector<Note>& notes);

    // Writes tracks "Meta", "Piano", "Bass" and "Drums" (never over an existing
    // file) even when no note is written, and answers the notes written. Throws
    // std::runtime_error "Failed to write MIDI file: " + path.
    static int decode (const TrioVae::Tokens& tokens, const std::string& path, int ticksPerQuarter);
};
