#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The per-block transport snapshot the audio thread hands to the audition
// engine: the host's position and, separately, the clock that quantised
// launches follow (the host, or a processor's internal clock). Positions are
// in quarter notes; grid lines of 0 mean there is no line to launch on.
// A plain value; its functions allocate nothing and may run on any thread,
// the audio thread included.
struct AuditionHostSync
{
    bool hostPlaying = false;  // for launches and realignment
    bool hostRunning = false;  // only re-arms transport-start clips
    bool hostHasPpq = false;
    double hostPpq = 0.0;      // at the block's first sample
    double hostPpqEnd = 0.0;   // after the block
    double hostNextBar = 0.0;
    double hostNextBeat = 0.0;

    bool clockPlaying = false;
    bool clockHasPpq = false;  // false: launches use the host fields
    bool clockInternal = false;
    double clockPpq = 0.0;
    double clockPpqEnd = 0.0;
    double clockNextBar = 0.0;
    double clockNextBeat = 0.0;

    // The first grid line more than two blocks ahead of position:
    // ceil((position - anchor + 2 x blockBeats + 0.0001) / grid) x grid + anchor.
    // 0 for a grid of 0 or less or positions that are not finite.
    static double launchLine (double position, double anchor, double blockBeats, double gridBeats);

    // Bar (numerator x 4 / denominator) and beat (4 / denominator) lengths; 4
    // and 1 for a missing or unusable time signature.
    static double barBeats (int numerator, int denominator);
    static double beatBeats (int denominator);

    // The host half of a snapshot from the host's position: playing and
    // running both from its playing flag, grid lines only while it plays with a
    // position (bar anchor: its last bar start when known, else the position
    // rounded down to a bar). The clock half is left for the caller.
    static AuditionHostSync fromHostPosition (const juce::AudioPlayHead::PositionInfo& position, int numSamples, double tempo, double sampleRate);
};
