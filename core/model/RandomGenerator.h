#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <random>

namespace MidiAlgorithms
{
// A clock-derived seed for requests that carry seed 0: the wall clock's
// milliseconds in bits 0-15, the path's hash mixed into bits 8-15 and the
// tag's hash in bits 16-23. Any thread.
uint64_t makeTimeSeed (const juce::String& path = {}, const juce::String& tag = {});

// makeTimeSeed for a given clock reading.
uint64_t makeTimeSeedAt (uint64_t millisSinceEpoch, const juce::String& path, const juce::String& tag);

// A uniform integer in [lo, hi] from the engine, drawn by our own rule so that a
// seed gives the same values with every standard library: low bits of whole
// outputs, rejected until in range. Nothing is drawn when lo == hi (or hi < lo,
// which gives lo).
int uniformInt (std::mt19937& engine, int lo, int hi);

// The settings of one Markov melody variant: the generator draws the first
// three, the variation algorithm sets the rest.
struct MarkovParams
{
    double randomness = 0.0;     // jump chance is randomness x 0.3
    double filterStrength = 0.0;
    juce::String filterType;     // one of the six event filter names
    double temperature = 0.9;
    double topP = 0.9;
    double repetitionPenalty = 1.2;
    double tonalStrength = 0.0;
    double lengthVariation = 0.1;
};

// The seeded random source of one algorithm run or one variant: never shared
// between threads, passed by reference to the functions it feeds.
struct RandomGenerator
{
    // Real draws in [low, high) built from two engine outputs, by our own rule
    // (standard distributions differ between libraries).
    struct UnitDistribution
    {
        double low = 0.0;
        double high = 1.0;

        double operator() (std::mt19937& engine) const;
    };

    explicit RandomGenerator (uint64_t seed);

    // The next real in [0, 1).
    double next();

    // A uniform integer in [lo, hi], as uniformInt on this generator's engine.
    int nextInt (int lo, int hi);

    // randomness, filterStrength, then the filter name at a uniform index 0-5.
    MarkovParams generateMarkovParams();

    uint64_t seed = 0;
    std::mt19937 engine;
    UnitDistribution unitDistribution;
};
} // namespace MidiAlgorithms
