#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

// Measures the notes of a track and decides from fixed thresholds which
// instrument types it shows. Times are the sequence's own units (seconds once a
// file is converted); beats are time x tempo / 60. Static functions without
// state; any thread, concurrently.
struct MidiClassifier
{
    struct AnalysisMetrics
    {
        int noteCount = 0;          // note-ons with velocity above 0
        double pitchSum = 0.0;
        double totalNoteBeats = 0.0; // ended notes only
        int lowestPitch = 127;
        int highestPitch = 0;
        bool hasDrumChannel = false; // a note-on on MIDI channel 10
        double polyphonyTime = 0.0;  // integral of the sounding pitch count
        double soundingTime = 0.0;
        double tempo = 120.0;
        double overlapTime = 0.0;    // two or more pitches sounding
        double span = 0.0;           // last event minus first note-on
        std::vector<int> velocities;
        std::vector<double> onsetIntervals; // beats between note-ons
        std::vector<int> pitchSteps;
        std::vector<int> pitches;
        std::vector<std::pair<double, int>> noteOns; // (time, note number)
        double silenceTime = 0.0;
        double longestNoteBeats = 0.0;
        float melodicScore = 0.0f;   // set by the caller from calculateMelodicScore

        double getVelocityStdDev() const;
        double getIntervalStdDev() const;
        bool hasDrumKitPitchProfile() const;
        bool hasMelodicContour() const;
        bool hasIntervalVariety() const;
    };

    // The first tempo of track 0 strictly between 20 and 400 bpm, else 120.
    static double getTempoFromFile (const juce::MidiFile& file);

    static AnalysisMetrics analyzeMidiSequence (const juce::MidiMessageSequence& sequence, double tempo);

    // 0 to 4: density, register, single-note onsets and step variety. Null gives 0.
    static float calculateMelodicScore (const juce::MidiMessageSequence* sequence, double tempo);

    static juce::StringArray classifyFromMetrics (const AnalysisMetrics& metrics);

    // The file's types joined with ";", "song" added for three or more differing tracks.
    static juce::String analyzeMidiFile (const juce::MidiFile& file, double tempo);
    static juce::String analyzeMidiFile (const juce::MidiFile& file);
};
