/*
 * Reads, rescales and applies the tempo events of a MIDI file. To convert ticks to seconds,
 * mapPointsOf gathers the map from all tracks, TempoSegments walks it once and stores the running
 * time at each distinct tick, and secondsAt finds an event's segment by binary search. Rescaling
 * rewrites the tempo events themselves by one common factor.
 */
#include "core/midi/MidiTempoMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int maxTempoMicroseconds = 16777215;
constexpr int defaultTempoMicroseconds = 500000;

// Tempo and time-signature events of all tracks, in the order the framework's
// conversion visits them: by time, tempos before time signatures at one time,
// lower tracks first.
struct MapPoint
{
    double tick = 0.0;
    bool isTempo = false;
    double secondsPerQuarter = 0.0;
};

std::vector<MapPoint> mapPointsOf (const juce::MidiFile& file)
{
    std::vector<MapPoint> points;
    for (const bool tempos : { true, false })
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto* holder : *file.getTrack (t))
            {
                const auto& m = holder->message;
                // Time signatures leave the rate alone but still become points: each splits the
                // sum of seconds where the framework splits it, which keeps the floating-point
                // rounding the same.
                if (tempos ? m.isTempoMetaEvent() : m.isTimeSignatureMetaEvent())
                    points.push_back ({ m.getTimeStamp(), tempos, tempos ? m.getTempoSecondsPerQuarterNote() : 0.0 });
            }
    // The sort must be stable: points on one tick keep the order of the loops above, and the last
    // tempo among them sets the rate.
    std::stable_sort (points.begin(), points.end(), [] (const MapPoint& a, const MapPoint& b) { return a.tick < b.tick; });
    return points;
}

// The running state after each run of map points at one tick.
struct TempoSegments
{
    // Parallel arrays with one entry per distinct tick: the tick, the seconds elapsed there, and
    // the rate that holds after it.
    std::vector<double> ticks, secondsBefore, secondsPerTick;
    double firstSecondsPerTick = 0.0;

    TempoSegments (const std::vector<MapPoint>& points, int ticksPerQuarter)
    {
        const auto tickLength = 1.0 / ticksPerQuarter;
        double lastTick = 0.0, seconds = 0.0, perTick = 0.5 * tickLength;
        firstSecondsPerTick = perTick;

        for (size_t i = 0; i < points.size();)
        {
            const auto tick = points[i].tick;
            // Time up to this tick is counted at the old rate before a tempo here changes it. With
            // 480 ticks per quarter and a tempo of 1 second per quarter at tick 960, the entry
            // gets 960 * 0.5 / 480 = 1 second, and tick 1440 later gives 1 + 480 / 480 = 2.
            seconds += (tick - lastTick) * perTick;
            lastTick = tick;
            for (; i < points.size() && points[i].tick == tick; ++i)
                if (points[i].isTempo)
                    perTick = tickLength * points[i].secondsPerQuarter;

            ticks.push_back (tick);
            secondsBefore.push_back (seconds);
            secondsPerTick.push_back (perTick);
        }
    }

    // The same operations, in the same order, as the framework's walk.
    double secondsAt (double tick) const
    {
        // Counts the points strictly before the tick, so an event lying on a tempo change is still
        // timed by the segment that ends there.
        const auto passed = (size_t) (std::lower_bound (ticks.begin(), ticks.end(), tick) - ticks.begin());
        // Up to and including the first point the default of 0.5 seconds per quarter applies.
        if (passed == 0)
            return 0.0 + (tick - 0.0) * firstSecondsPerTick;
        return secondsBefore[passed - 1] + (tick - ticks[passed - 1]) * secondsPerTick[passed - 1];
    }
};
} // namespace

int MidiTempoMap::clampMicroseconds (double microseconds)
{
    // Casting NaN or a value beyond int's range to int is undefined, so these checks must come
    // before the cast.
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

    // 70 bpm gives 857142.86, which is 857143 to the nearest and 857142 truncated.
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
            // The whole file is searched, since a later track may hold an earlier tempo; the
            // strict comparison keeps the first one met at equal times.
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
        // From 120 to 60 bpm the factor is 2: 500000 microseconds become 1000000, and a later
        // 250000 becomes 500000, still twice as fast as the first.
        const auto factor = *first / target;

        for (auto& track : tracks)
        {
            for (auto* holder : track)
            {
                auto& m = holder->message;
                if (! m.isTempoMetaEvent())
                    continue;

                const auto micros = clampMicroseconds (std::round (m.getTempoSecondsPerQuarterNote() * 1000000.0 * factor));
                // The new message starts with time stamp 0, so the old stamp is carried over and
                // the track stays in order.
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

    // clear() drops the tracks but keeps the time format, so the ticks mean the same after the
    // copies are put back.
    file.clear();
    for (const auto& track : tracks)
        file.addTrack (track);
}

void MidiTempoMap::convertTicksToSeconds (juce::MidiFile& file)
{
    const int timeFormat = file.getTimeFormat();
    if (timeFormat == 0)
        return;

    const auto retime = [&file] (auto&& secondsOf) {
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (auto* holder : *file.getTrack (t))
                holder->message.setTimeStamp (secondsOf (holder->message.getTimeStamp()));
    };

    if (timeFormat < 0)
    {
        // The high byte is the negated frame rate and the low byte the ticks per frame: 0xE728 is
        // -25 and 40, so 1000 ticks per second.
        const auto ticksPerSecond = -(timeFormat >> 8) * (timeFormat & 0xff);
        retime ([ticksPerSecond] (double tick) { return tick / ticksPerSecond; });
        return;
    }

    // The map must be complete before retime runs, because retime also overwrites the stamps of
    // the tempo events it is built from.
    const TempoSegments segments (mapPointsOf (file), timeFormat & 0x7fff);
    retime ([&segments] (double tick) { return segments.secondsAt (tick); });
}
