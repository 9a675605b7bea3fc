#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Judges drum content: whether a channel part is a drum part, and which note
// numbers play kick, backbeat, timekeeper and ornament. Static and pure; any
// thread, any number at once.
class DrumTrackClassifier
{
public:
    struct LaneInfo
    {
        std::vector<int> kick;
        std::vector<int> backbeat;
        std::vector<int> timekeeper;
        std::vector<int> ornament;
        std::vector<int> other;
        // Mean winning score of the lane's notes; 0 for an empty lane.
        float kickConfidence = 0.0f;
        float backbeatConfidence = 0.0f;
        float timekeeperConfidence = 0.0f;
        float ornamentConfidence = 0.0f;
    };

    // One note number's result: lane 0 kick, 1 backbeat, 2 timekeeper, 3 ornament, -1 other.
    struct Assignment
    {
        int note = 0;
        int lane = -1;
        float score = 0.0f;
    };

    // Channel 1-16; the range is the caller's own count for the part.
    static bool looksLikeDrums (const juce::MidiMessageSequence& events, int channel, int lowestPitch, int highestPitch);

    // Time stamps in ticks; a resolution below 1 is read as 480.
    static LaneInfo detectLanes (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

    // All tracks together; SMPTE files are read at 480.
    static LaneInfo detectLanesFromFile (const juce::MidiFile& file);
};
