#pragma once

#include "core/grooves/GrooveSettings.h"
#include "core/grooves/GrooveTemplate.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// The groove stage of the transform chain: quantize, swing, a template's timing
// and accents, a deterministic random jitter, all scaled per note number.
// Static and stateless: any thread; the same input always gives the same output.
struct GrooveProcessor
{
    struct GrooveParams
    {
        bool enabled = false;
        int swing = 0;    // clamped to 0..100
        int base = (int) GrooveBase::Sixteenth;
        int timing = 100; // clamped to 0..130
        int velocity = 0; // clamped to 0..100
        int random = 0;   // clamped to 0..100
        int quantize = 0; // clamped to 0..100
        GrooveTemplate grooveTemplate;
        int64_t seed = 0;
        std::array<uint8_t, 128> laneStrength = GrooveSettings::allLanesFull(); // 0..100 by note number
    };

    // ticksPerQuarter is the resolution of the sequence's time stamps.
    static void applySequence (juce::MidiMessageSequence& sequence, const GrooveParams& params, int ticksPerQuarter);

    // The jitter of one note, -1..1: depends only on the seed, the note's
    // channel and number, its time before the move and how many identical
    // notes came before it.
    static double jitterUnit (int64_t seed, int channel, int noteNumber, double time, int duplicateIndex);
};
