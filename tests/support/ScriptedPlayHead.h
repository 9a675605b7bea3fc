#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::test
{
// A host transport the test sets by hand and advances block by block.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    bool playing = false;
    bool recording = false;
    double ppqPosition = 0.0;
    juce::int64 timeInSamples = 0;
    double sampleRate = 44100.0;
    // A host without a position at all, or one that leaves parts of it out.
    bool reportsPosition = true;
    bool reportsPpq = true;
    bool reportsTimeSignature = true;

    juce::Optional<PositionInfo> getPosition() const override;

    // Moves the transport on by one block (position moves only while playing).
    void advance (int numSamples, double rate);

    double barStartPpq() const;

    // The host looped or was moved: the position jumps (back or on) at once.
    void jumpTo (double ppq);
};
} // namespace quillo::test
