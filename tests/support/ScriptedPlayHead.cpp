/*
 * Builds the host position a plug-in reads from public fields the test sets, while advance() and
 * jumpTo() move the quarter-note and sample positions together.
 */
#include "tests/support/ScriptedPlayHead.h"

#include <cmath>

namespace quillo::test
{
juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    if (! reportsPosition)
        return {};
    PositionInfo info;
    info.setBpm (bpm);
    if (reportsTimeSignature)
        info.setTimeSignature (TimeSignature { numerator, denominator });
    info.setIsPlaying (playing);
    info.setIsRecording (recording);
    if (reportsPpq)
    {
        info.setPpqPosition (ppqPosition);
        info.setPpqPositionOfLastBarStart (barStartPpq());
    }
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    return info;
}

void ScriptedPlayHead::advance (int numSamples, double rate)
{
    // Stored even while stopped, because getPosition() and jumpTo() convert with it.
    sampleRate = rate;
    if (! playing)
        return;
    timeInSamples += numSamples;
    ppqPosition += (double) numSamples / sampleRate * bpm / 60.0;
}

double ScriptedPlayHead::barStartPpq() const
{
    // In 6/8 a bar is 3 quarter notes, so position 7.5 gives a bar start of 6.
    const double barLength = numerator * 4.0 / (denominator > 0 ? denominator : 1);
    return barLength > 0.0 ? std::floor (ppqPosition / barLength) * barLength : ppqPosition;
}

void ScriptedPlayHead::jumpTo (double ppq)
{
    ppqPosition = ppq;
    // Counts as if the current tempo had held since zero: ppq 4 at 120 bpm and 44100 Hz is sample
    // 88200.
    timeInSamples = (juce::int64) (ppq * 60.0 / bpm * sampleRate);
}
} // namespace quillo::test
