#pragma once

#include "core/audition/AuditionEngine.h"
#include "tests/support/ScriptedPlayHead.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quillo::test
{
// One message the engine wrote, with the block it came in and its sample
// counted from the start of the session.
struct RenderedEvent
{
    int block = 0;
    int offset = 0;
    int64_t sample = 0;
    juce::MidiMessage message;
};

// A note of a hand-built clip, in beats.
struct ClipNote
{
    double startBeats = 0.0;
    double lengthBeats = 0.5;
    int pitch = 60;
    int channel = 1;
    int velocity = 100;
};

// A clip built straight from notes (note-offs before note-ons at equal beats)
// and extra messages, for tests of the player rather than of the builder.
std::unique_ptr<AuditionClip> makeClip (double lengthBeats, const std::vector<ClipNote>& notes,
                                        const std::vector<AuditionEvent>& extra = {});

// One note a beat, pitch base + beat, each 0.5 beats long.
std::unique_ptr<AuditionClip> beatClip (double lengthBeats, int base, AuditionLaunchMode mode = AuditionLaunchMode::Immediate, int64_t dbId = 1);

std::vector<int> pitchesOf (const std::vector<RenderedEvent>& events);

// An engine driven block by block against a scripted host transport; every
// block's messages are captured. The host's grid lines are filled the way the
// processors fill them.
class AuditionRig
{
public:
    AuditionRig();

    AuditionEngine engine;
    ScriptedPlayHead host;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool emitAllowed = true;

    // Renders one block (blockSize when 0), captures its messages and moves the host on.
    void block (int numSamples = 0);
    void blocks (int count, int numSamples = 0);
    // Blocks until the host position reaches ppq (the host must play).
    void renderUntil (double ppq, int numSamples = 0);

    AuditionHostSync syncFor (int numSamples) const;
    double samplesPerBeat() const { return sampleRate * 60.0 / host.bpm; }
    // The session sample at which the host reaches ppq, from where it stood at sample 0.
    int64_t sampleOfPpq (double ppq) const { return (int64_t) std::llround ((ppq - startPpq) * samplesPerBeat()); }
    void startHostAt (double ppq, bool playing = true);

    std::vector<RenderedEvent> events;
    std::vector<RenderedEvent> noteOns() const;
    std::vector<RenderedEvent> noteOffs() const;
    std::vector<RenderedEvent> inBlock (int blockIndex) const;

    int blockIndex = 0;
    int64_t sessionSample = 0;

private:
    juce::MidiBuffer buffer;
    double startPpq = 0.0;
};
} // namespace quillo::test
