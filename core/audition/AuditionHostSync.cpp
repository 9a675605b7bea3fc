/*
 * Turns the host's reported position into block bounds and the next launch lines in quarter notes,
 * falling back to 4/4 lengths where the time signature is missing or unusable.
 */
#include "core/audition/AuditionHostSync.h"

#include <cmath>

double AuditionHostSync::launchLine (double position, double anchor, double blockBeats, double gridBeats)
{
    if (! (gridBeats > 0.0) || ! std::isfinite (position) || ! std::isfinite (anchor) || ! std::isfinite (blockBeats))
        return 0.0;
    return std::ceil ((position - anchor + 2.0 * blockBeats + 0.0001) / gridBeats) * gridBeats + anchor;
}

double AuditionHostSync::barBeats (int numerator, int denominator)
{
    // 6/8 gives 6 x 4 / 8 = 3 quarter notes.
    return numerator > 0 && denominator > 0 ? numerator * 4.0 / denominator : 4.0;
}

double AuditionHostSync::beatBeats (int denominator)
{
    return denominator > 0 ? 4.0 / denominator : 1.0;
}

AuditionHostSync AuditionHostSync::fromHostPosition (const juce::AudioPlayHead::PositionInfo& position, int numSamples, double tempo, double sampleRate)
{
    AuditionHostSync sync;
    sync.hostPlaying = sync.hostRunning = position.getIsPlaying();

    const auto ppq = position.getPpqPosition();
    // Without a position the playing flags still stand, but no line is offered.
    if (! ppq.hasValue() || ! std::isfinite (*ppq))
        return sync;

    // 480 samples at 120 bpm and 48000 Hz last 0.02 quarter notes.
    const double blockBeats = tempo > 0.0 && sampleRate > 0.0 ? numSamples * tempo / (60.0 * sampleRate) : 0.0;
    sync.hostHasPpq = true;
    sync.hostPpq = *ppq;
    sync.hostPpqEnd = *ppq + (std::isfinite (blockBeats) ? blockBeats : 0.0);
    if (! sync.hostPlaying)
        return sync;

    const auto signature = position.getTimeSignature();
    const double bar = signature ? barBeats (signature->numerator, signature->denominator) : 4.0;
    const double beat = signature ? beatBeats (signature->denominator) : 1.0;
    const auto lastBar = position.getPpqPositionOfLastBarStart();
    const double barAnchor = lastBar.hasValue() && std::isfinite (*lastBar) ? *lastBar : std::floor (*ppq / bar) * bar;
    sync.hostNextBar = launchLine (*ppq, barAnchor, blockBeats, bar);
    sync.hostNextBeat = launchLine (*ppq, std::floor (*ppq / beat) * beat, blockBeats, beat);
    return sync;
}
