#pragma once

#include <array>
#include <string>
#include <vector>

// Translation between MIDI files and the chord-conditioned melody model's
// vocabulary: one event per sixteenth step, 0 nothing new, 1 note-off, 2..37 a
// note-on of pitch event + 46 (48..83); the step input is a 37-value chord part
// followed by the event's one-hot. Static and stateless; any thread.
class ChordImprovEncoder
{
public:
    static constexpr int chordSize = 37;
    static constexpr int eventCount = 38;
    static constexpr int inputSize = chordSize + eventCount;
    static constexpr int noEvent = 0;
    static constexpr int noteOff = 1;
    static constexpr int pitchOffset = 46;
    static constexpr int lowestPitch = 48;
    static constexpr int highestPitch = 83;

    using Chord = std::array<float, chordSize>;
    using StepInput = std::array<float, inputSize>;

    struct Note
    {
        int pitch = 0;
        int startStep = 0;
        int endStep = 0; // exclusive
    };

    // The C major triad: root C, pitch classes C, E, G, bass C.
    static const Chord kChordC;

    static StepInput encodeStepWithChord (const Chord& chord, int event);
    static StepInput encodeStep (int event);

    static std::vector<int> notesToMelodyEvents (const std::vector<Note>& notes, int steps);

    // Every note of every track and channel, folded into 48..83; empty for a file
    // without notes. Throws std::runtime_error "Failed to read MIDI file: " + path.
    static std::vector<int> midiToMelodyEvents (const std::string& path);

    static std::vector<Note> melodyEventsToNotes (const std::vector<int>& events, int totalSteps);

    // Writes a one-track file; never over an existing file. Throws
    // std::runtime_error "Failed to write MIDI file: " + path.
    static void melodyEventsToMidi (const std::vector<int>& events, const std::string& path, int ticksPerQuarter);
};
