#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// The chord generator's one reading of its source: the melody as a skyline,
// the bar length, key, chord channel and velocity, and the grid of chord slots.
// Pure functions of the file; any thread, several at once.
namespace ChordGen
{
// A source note, or one piece of the skyline cut from one.
struct Note
{
    int start = 0;
    int end = 0;      // exclusive, always after start
    int pitch = 0;
    int velocity = 0;
    int channel = 1;  // 1-16, never 10
    int onset = 0;    // start of the source note, carried into every piece of it
};

// One window of the grid; one chord each.
struct Slot
{
    int start = 0;
    int end = 0;
    int lowestPitch = 127;           // 127 when no melody sounds in it
    std::array<double, 12> weights {}; // melody time per pitch class, on-beat onsets weighing more
    bool hasNotes = false;
    bool hasLeadingTone = false;     // minor key and the melody touches the seventh below the root
};

struct Context
{
    std::vector<Note> melody;
    std::vector<Slot> slots;
    int ticksPerQuarter = 480;
    int barTicks = 1920;
    int channel = 1;
    int velocity = 80;
    int keyRoot = 0;
    bool minor = false;
};

struct Analysis
{
    Context context;
    juce::String error;                // empty on success
    juce::MidiMessageSequence conductor; // the source's tempo, meter and key events, in time order
};

// rhythm picks the slot length: "2bar" two bars, "halfbar" half a bar, others one bar.
Analysis analyseSource (const juce::File& source, const juce::String& rhythm);

// The highest sounding note at every moment, as pieces between note boundaries.
std::vector<Note> skyline (std::vector<Note> notes);
} // namespace ChordGen
