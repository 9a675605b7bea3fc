#pragma once

#include <array>
#include <string>
#include <vector>

// The drum vocabulary of the drum and trio models: nine drum classes, a step's
// hits as a 9-bit hit-set index 0..511, and the 518-value step input (the
// index's one-hot and a 6-bit position counter). The tables are built before
// first use and never change; static functions, any thread.
class DrumsEncoder
{
public:
    static constexpr int classCount = 9;
    static constexpr int hitSetCount = 512;
    static constexpr int counterSize = 6;
    static constexpr int inputSize = hitSetCount + counterSize;

    using StepInput = std::array<float, inputSize>;

    // Each class's keys; the first one is its output key.
    static const std::array<std::vector<int>, classCount> kPitchClasses;

    struct QuantizedNote
    {
        int key = 0;
        int startStep = 0;
        int endStep = 0;
    };

    static StepInput encodeStep (int hitSetIndex, int position);
    static std::array<float, counterSize> binaryCounter (int position);
    static int hitSetToIndex (const std::vector<int>& keys);
    static std::vector<int> indexToPitches (int index);

    // One list of keys per step, at least one step, up to the file's last event.
    // Throws std::runtime_error "Failed to read MIDI file: " + path.
    static std::vector<std::vector<int>> midiToDrumEvents (const std::string& path);

    // One track on channel index 0; never over an existing file. Throws
    // std::runtime_error "Failed to write MIDI file: " + path.
    static void drumEventsToMidi (const std::vector<int>& hitSetIndices, const std::string& path, int ticksPerQuarter);
};
