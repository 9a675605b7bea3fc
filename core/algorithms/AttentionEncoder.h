#pragma once

#include <array>
#include <string>
#include <vector>

// Translation between MIDI files and the attention melody model's event stream:
// one event per sixteenth step, 48..83 a note start, -1 a note-off, -2 nothing.
// Static and stateless; any thread.
class AttentionEncoder
{
public:
    static constexpr int inputSize = 74;
    static constexpr int classCount = 40;
    static constexpr int noteOff = -1;
    static constexpr int noEvent = -2;
    static constexpr int lowestPitch = 48;
    static constexpr int highestPitch = 83;
    static constexpr std::array<int, 2> kLookbackDistances { 16, 32 };

    struct MidiNoteEvent
    {
        int tick = 0;
        bool isNoteOn = false;
        int pitch = 0;
        int velocity = 0;
    };

    // The model input for history[position]; position -1 encodes the empty history.
    static std::array<float, inputSize> encodeInput (const std::vector<int>& history, int position);

    // The event of a model class for the history it will be appended to.
    static int decodeLabel (int modelClass, const std::vector<int>& history);

    // One event per step of the file's notes; a file without notes gives {-2}.
    // Throws std::runtime_error "Failed to read MIDI file: " + path.
    static std::vector<int> midiToMelodyEvents (const std::string& path);

    static std::vector<MidiNoteEvent> melodyEventsToMidiEvents (const std::vector<int>& events, int ticksPerQuarter);

    // Writes a one-track file; never over an existing file. Throws
    // std::runtime_error "Failed to write MIDI file: " + path.
    static void melodyEventsToMidi (const std::vector<int>& events, const std::string& path, int ticksPerQuarter);
};
