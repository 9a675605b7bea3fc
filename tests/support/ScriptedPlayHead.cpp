#include "tests/support/ScriptedPlayHead.h"

#include <cmath>

namespace quillo::test
{
juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { numerator, denominator });
    info.setIsPlaying (playing);
    info.setIsRecording (recording);
    info.setPpqPosition (ppqPosition);
    info.setPpqPositionOfLastBarStart (barStartPpq());
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    return info;
}

void ScriptedPlayHead::advance (int numSamples, double rate)
{
    sampleRate = rate;
    if (! playing)
        return;
    timeInSamples += numSamples;
    ppqPosition += (double) numSamples / sampleRate * bpm / 60.0;
}

double ScriptedPlayHead::barStartPpq() const
{
    const double barLength = numerator * 4.0 / denominator;
    return std::floor (ppqPosition / barLength) * barLength;
}
} // namespace quillo::test
