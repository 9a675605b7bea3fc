#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quillo::test
{
// One note of a test track, in ticks.
struct TestNote
{
    int pitch = 60;
    int startTick = 0;
    int lengthTicks = 0;
    int velocity = 100;
};

// Any other event of a track, written as given at its tick (status byte included).
struct TestEvent
{
    int tick = 0;
    std::vector<uint8_t> bytes;
};

struct TestTrack
{
    juce::String name;       // written as a track-name meta event when not empty
    int channel = 0;         // 0-15; 9 is drums
    int program = -1;        // program change at tick 0 when 0-127
    std::vector<TestNote> notes;
    std::vector<TestEvent> events;
};

// Writes real Standard MIDI Files byte by byte from a short description, so the
// tests' fixtures do not depend on the reader under test. Tempo and time-signature
// events go into the first track; in format 0 every track is merged into one.
class MidiFileBuilder
{
public:
    MidiFileBuilder& format (int smfFormat);
    MidiFileBuilder& ticksPerQuarter (int division);
    MidiFileBuilder& tempo (double bpm, int tick = 0);
    MidiFileBuilder& timeSignature (int numerator, int denominator, int tick = 0);
    MidiFileBuilder& track (TestTrack track);
    // Shorthand: one track on one channel with the given notes.
    MidiFileBuilder& notes (int channel, std::vector<TestNote> notes, juce::String name = {});

    juce::MemoryBlock toBytes() const;
    // Writes the file (creating its folder) and returns it.
    juce::File writeTo (const juce::File& file) const;

private:
    struct TimedEvent
    {
        int tick;
        int order; // at one tick: meta first, then note-offs, then the rest
        std::vector<uint8_t> bytes;
    };

    std::vector<TimedEvent> eventsOf (const TestTrack& track) const;
    std::vector<TimedEvent> conductorEvents() const;
    static void appendTrackChunk (juce::MemoryOutputStream& out, std::vector<TimedEvent> events);

    int smfFormat = 1;
    int division = 480;
    std::vector<std::pair<int, double>> tempos;
    std::vector<std::tuple<int, int, int>> timeSignatures;
    std::vector<TestTrack> tracks;
};
} // namespace quillo::test
