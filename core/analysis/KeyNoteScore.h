#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The key of a file's notes: twelve pitch-class weights read from the file
// (collect) and the best-fitting major or minor key with its margin over the
// rivals (pick). Static functions without state; any thread, concurrently.
struct KeyNoteScore
{
    // Reading stops at this many note-ons, and after the track during which
    // more than maxReadNanoseconds have passed.
    static constexpr int maxNotes = 1000;
    static constexpr long long maxReadNanoseconds = 50'999'999;

    struct Stats
    {
        std::array<double, 12> weights {}; // by pitch class, C first; sum 1 when any note was counted
        int firstPitchClass = -1;          // of the earliest counted note; -1 when none
        int noteCount = 0;                 // notes read, drum notes included
    };

    struct Result
    {
        bool found = false;
        int root = 0;
        bool major = true;
        double score = 0.0;
        double confidence = 0.0; // best score minus the best rival that is not its relative key
    };

    // The file's timestamps must still be in ticks.
    static Stats collect (const juce::MidiFile& file);

    static Result pick (const Stats& stats);

    // The major or natural minor scale as intervals above the root.
    static const std::array<int, 7>& scaleIntervals (bool major);
    static bool isInScale (int pitchClass, int root, bool major);
};
