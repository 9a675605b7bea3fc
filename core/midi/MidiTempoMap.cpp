#include "core/midi/MidiTempoMap.h"

#include <cmath>

namespace
{
constexpr int maxTempoMicroseconds = 16777215;
constexpr int defaultTempoMicroseconds = 500000;
} // namespace

int MidiTempoMap::clampMicroseconds (double microseconds)
{
    if (std::isnan (microseconds))
        return defaultTempoMicroseconds;
    if (microseconds < 1.0)
        return 1;
    if (microseconds > (double) maxTempoMicroseconds)
        return maxTempoMicroseconds;
    return (int) microseconds;
}

int MidiTempoMap::microsecondsPerQuarter (double bpm, Rounding rounding)
{
    if (! (bpm > 0.0))
        return defaultTempoMicroseconds;

    const auto exact = 60000000.0 / bpm;
    return clampMicroseconds (rounding == Rounding::nearest ? std::round (exact) : std::trunc (exact));
}

std::optional<double> MidiTempoMap::firstTempoBpm (const juce::MidiFile& file)
{
    const juce::MidiMessage* first = nullptr;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track == nullptr)
            continue;

        for (const auto* holder : *track)
        {
            const auto& m = holder->message;
            if (m.isTempoMetaEvent() && (first == nullptr || m.getTimeStamp() < first->getTimeStamp()))
                first = &m;
        }
    }

    if (first == nullptr)
        return std::nullopt;

    const auto secondsPerQuarter = first->getTempoSecondsPerQuarterNote();
    if (! (secondsPerQuarter > 0.0))
        return std::nullopt;

    return 60.0 / secondsPerQuarter;
}

void MidiTempoMap::scaleTempoMap (juce::MidiFile& file, double targetBpm)
{
    const auto first = firstTempoBpm (file);
    const auto target = targetBpm > 0.0 ? targetBpm : 120.0;

    std::vector<juce::MidiMessageSequence> tracks;
    for (int t = 0; t < file.getNumTracks(); ++t)
        tracks.push_back (file.getTrack (t) != nullptr ? *file.getTrack (t) : juce::MidiMessageSequence());

    if (first.has_value())
    {
        const auto factor = *first / target;

        for (auto& track : tracks)
        {
            for (auto* holder : track)
            {
                auto& m = holder->message;
                if (! m.isTempoMetaEvent())
                    continue;

                const auto micros = clampMicroseconds (std::round (m.getTempoSecondsPerQuarterNote() * 1000000.0 * factor));
                const auto time = m.getTimeStamp();
                m = juce::MidiMessage::tempoMetaEvent (micros);
                m.setTimeStamp (time);
            }
        }
    }
    else
    {
        if (tracks.empty())
            tracks.emplace_back();

        tracks.front().addEvent (juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarter (targetBpm, Rounding::nearest)));
        tracks.front().sort();
    }

    file.clear();
    for (const auto& track : tracks)
        file.addTrack (track);
}
