/*
 * Produces a repeatable random session from a seed, in two halves. The audio half changes the
 * simulated transport, fills in the sync data for one block, makes the calls due before rendering,
 * and then moves the transport on. The user half issues random control calls. Each half has its
 * own generator and its own fields, so the two can run on different threads without sharing script
 * state. Adding, removing or moving a random draw changes what later draws of that half give for a
 * seed.
 */
#include "tests/core/audition/AuditionSessionScript.h"

#include <algorithm>
#include <cmath>

namespace quillo::test
{
namespace
{
// The draw is at least 0 and below 1, so probability 0 never succeeds and 1 always does. A draw is
// used up either way.
bool chance (std::mt19937& random, double probability)
{
    return std::uniform_real_distribution<double> (0.0, 1.0) (random) < probability;
}

double uniform (std::mt19937& random, double low, double high)
{
    return std::uniform_real_distribution<double> (low, high) (random);
}

// Both ends are included, unlike in uniform, where the high end is left out.
int integer (std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int> (low, high) (random);
}

void fillGrid (bool playing, double position, double blockBeats, double& nextBar, double& nextBeat)
{
    // Bars are 4 beats long. Rounding down also holds before 0: position -1.1 lies in the bar that
    // starts at -4 and the beat that starts at -2. A stopped transport reports 0 for both lines.
    nextBar = playing ? AuditionHostSync::launchLine (position, std::floor (position / 4.0) * 4.0, blockBeats, 4.0) : 0.0;
    nextBeat = playing ? AuditionHostSync::launchLine (position, std::floor (position), blockBeats, 1.0) : 0.0;
}
} // namespace

// The multiplication wraps in 32 bits. The two seeds still differ for every input, because their
// difference, 7918 * seed + 1, is odd.
AuditionSessionScript::AuditionSessionScript (uint32_t seed) : audioRandom (seed), userRandom (seed * 7919u + 1u) {}

std::unique_ptr<AuditionClip> AuditionSessionScript::randomClip (std::mt19937& random)
{
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 4.0 * integer (random, 1, 3);
    for (const int channel : { 1, 2, 10 })
    {
        if (chance (random, 0.3))
            clip->events.push_back ({ uniform (random, 0.0, clip->lengthBeats), juce::MidiMessage::programChange (channel, integer (random, 0, 127)) });
        if (chance (random, 0.2))
            clip->events.push_back ({ uniform (random, 0.0, clip->lengthBeats), juce::MidiMessage::controllerEvent (channel, 0, integer (random, 0, 3)) });
        const int lowest = integer (random, 30, 80);
        for (int voice = 0; voice < 3; ++voice)
        {
            const int pitch = lowest + voice * 3; // distinct pitches: the clip itself never doubles a note
            double at = uniform (random, 0.0, 1.0);
            // The next note of a pitch starts at least 0.001 beats after the previous one ends, so
            // a pitch never overlaps itself within a pass. Note-ons stay before the clip's end;
            // only note-offs can lie beyond it.
            while (at < clip->lengthBeats)
            {
                // Some notes reach past the clip's end: only a wrap can end them.
                const double length = uniform (random, 0.02, 1.5);
                clip->events.push_back ({ at, juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) integer (random, 1, 127)) });
                clip->events.push_back ({ at + length, juce::MidiMessage::noteOff (channel, pitch) });
                at += length + uniform (random, 0.001, 1.0);
            }
        }
    }
    // Note-offs before note-ons at equal beats, as a sorted sequence has them.
    const auto rank = [] (const juce::MidiMessage& m) { return m.isNoteOff() ? 0 : 1; };
    // Events were added voice by voice, not in time order.
    std::stable_sort (clip->events.begin(), clip->events.end(), [&] (const AuditionEvent& a, const AuditionEvent& b) {
        return a.beats != b.beats ? a.beats < b.beats : rank (a.message) < rank (b.message);
    });
    // Half the clips start at 0; the others may ask for a start outside 0 to 1 to exercise the
    // limits.
    clip->startNorm = chance (random, 0.5) ? 0.0 : uniform (random, -0.2, 1.2);
    // The range has to match the values of the launch modes, so a new mode needs a higher upper
    // bound here.
    clip->launchMode = (AuditionLaunchMode) integer (random, 0, 3);
    clip->resumeInPlace = chance (random, 0.3);
    clip->alignToSongPosition = chance (random, 0.4);
    return clip;
}

AuditionSessionScript::Block AuditionSessionScript::nextBlock (AuditionEngine& engine, juce::MidiBuffer& buffer)
{
    auto& random = audioRandom;
    if (chance (random, 0.01))
        hostPlaying = ! hostPlaying;
    if (chance (random, 0.01))
        hostPpq = chance (random, 0.3) ? uniform (random, -2.0, 0.0) : uniform (random, 0.0, 64.0); // jumps, pre-roll included
    if (chance (random, 0.005))
        tempo = uniform (random, 40.0, 240.0);
    if (chance (random, 0.02))
        blockSize = chance (random, 0.1) ? integer (random, -8, 0) : integer (random, 1, 1024);
    if (chance (random, 0.005))
        internalClock = ! internalClock;

    Block block;
    block.numSamples = blockSize;
    block.tempo = tempo;
    block.emitAllowed = ! chance (random, 0.02);
    // A block size from -8 to 0 goes to the engine as it is, but counts as no time here, so the
    // transport cannot run backwards. For 512 samples at tempo 120 the block is about 0.0213
    // beats.
    const int samples = std::max (blockSize, 0);
    const double blockBeats = samples * tempo / (60.0 * block.sampleRate);

    auto& sync = block.sync;
    sync.hostPlaying = sync.hostRunning = hostPlaying;
    sync.hostHasPpq = true;
    sync.hostPpq = hostPpq;
    sync.hostPpqEnd = hostPpq + blockBeats;
    fillGrid (hostPlaying, hostPpq, blockBeats, sync.hostNextBar, sync.hostNextBeat);
    // While the internal clock is off its position stands still, and it continues from there when
    // switched on again.
    if (internalClock)
    {
        sync.clockHasPpq = sync.clockInternal = sync.clockPlaying = true;
        sync.clockPpq = internalPpq;
        sync.clockPpqEnd = internalPpq + blockBeats;
        fillGrid (true, internalPpq, blockBeats, sync.clockNextBar, sync.clockNextBeat);
        internalPpq += blockBeats;
    }

    // Reported before the block is rendered, so a launch chosen on the old clock is gone before
    // the new clock's lines are used.
    engine.discardQuantizedLaunchesOnClockSourceChange (internalClock, false);
    if (sync.hostHasPpq && sync.hostPpq < 0.0 && chance (random, 0.1))
        engine.rearmActiveTransportStart (buffer);

    // Advanced last, since the sync data must hold the block's start. A stopped host keeps its
    // position.
    if (hostPlaying)
        hostPpq += blockBeats;
    return block;
}

// The checks are independent, so one turn can publish a clip and then stop or seek it before a
// block is rendered, or do nothing.
void AuditionSessionScript::userTurn (AuditionEngine& engine)
{
    auto& random = userRandom;
    if (chance (random, 0.03))
    {
        auto clip = randomClip (random);
        // Lengths are 4, 8 or 12 beats, so two clips with id 1 agree in length about one time in
        // three.
        clip->dbId = chance (random, 0.5) ? nextDbId++ : 1; // same id and length: a resume in place
        engine.playClip (std::move (clip));
    }
    if (chance (random, 0.005))
        engine.stop();
    if (chance (random, 0.01))
        engine.seekToNorm (uniform (random, -0.5, 1.5));
    // The ends are drawn independently, so reversed and out-of-range regions occur too; a reversed
    // one clears the region.
    if (chance (random, 0.01))
        engine.setLoopRegion (uniform (random, -0.1, 1.1), uniform (random, -0.1, 1.1));
    if (chance (random, 0.005))
        engine.clearLoopRegion();
    if (chance (random, 0.005))
        engine.setLooping (! engine.isLooping());
    if (chance (random, 0.002))
        engine.playClip (nullptr);
}
} // namespace quillo::test
