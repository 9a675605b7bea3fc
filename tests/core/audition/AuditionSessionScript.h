#pragma once

#include "core/audition/AuditionEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

namespace quillo::test
{
// A seeded random audition session: a host transport that plays, stops,
// loops, jumps (also before 0) and changes tempo and block size, a clock that
// switches between host and internal, and a user who publishes clips of every
// launch mode, stops, seeks and sets loops and regions. The audio side and the
// message side are separate so that they can run on two threads.
class AuditionSessionScript
{
public:
    explicit AuditionSessionScript (uint32_t seed);

    struct Block
    {
        int numSamples = 512;
        double tempo = 120.0;
        double sampleRate = 48000.0;
        bool emitAllowed = true;
        AuditionHostSync sync;
    };

    // Audio side: the next block's transport, after the calls a processor
    // makes before rendering (clock-source report, transport-start re-arm).
    Block nextBlock (AuditionEngine& engine, juce::MidiBuffer& buffer);

    // Message side: what the user does between two blocks (may do nothing).
    void userTurn (AuditionEngine& engine);

    // A clip with notes that never overlap on one channel and note.
    static std::unique_ptr<AuditionClip> randomClip (std::mt19937& random);

private:
    std::mt19937 audioRandom;
    std::mt19937 userRandom;

    double hostPpq = 0.0;
    bool hostPlaying = true;
    double tempo = 120.0;
    int blockSize = 512;
    bool internalClock = false;
    double internalPpq = 0.0;
    int64_t nextDbId = 1;
};
} // namespace quillo::test
