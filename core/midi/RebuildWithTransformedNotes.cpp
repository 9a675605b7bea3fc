/*
 * Counts the source's note-ons per track and channel, picks an owner track for each channel, then
 * rebuilds the tracks from the source's non-note events and the rescaled transformed notes. The
 * source's own notes are dropped and only decide ownership. End-of-track events are held apart
 * until all notes are in, because their final place depends on the latest times.
 */
#include "core/midi/RebuildWithTransformedNotes.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
struct TrackBuild
{
    juce::MidiMessageSequence events;
    juce::MidiMessageSequence endOfTrack;
    double latestEvent = 0.0;
    double latestNote = 0.0;
};

// Track index -> note-ons per channel 1-16 (index 0-15).
std::vector<std::array<int, 16>> noteOnCounts (const juce::MidiFile& source)
{
    std::vector<std::array<int, 16>> counts ((size_t) source.getNumTracks());
    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        counts[(size_t) t].fill (0);
        // A note-on with velocity 0 is a note-off to isNoteOn and adds nothing; channels run 1-16,
        // hence the minus 1.
        if (const auto* track = source.getTrack (t))
            for (const auto* holder : *track)
                if (holder->message.isNoteOn())
                    ++counts[(size_t) t][(size_t) (holder->message.getChannel() - 1)];
    }
    return counts;
}

// The track with the highest value, the first one on a tie; fallback when all are 0.
template <typename ValueOf>
int busiestTrack (size_t trackCount, int fallback, ValueOf valueOf)
{
    int best = fallback, bestValue = 0;
    for (size_t t = 0; t < trackCount; ++t)
    {
        const int value = valueOf (t);
        // Strictly greater keeps the first of equals: values 0, 3, 3 give track 1.
        if (value > bestValue)
        {
            bestValue = value;
            best = (int) t;
        }
    }
    return best;
}
} // namespace

juce::MidiFile rebuildWithTransformedNotes (const juce::MidiFile& source, const juce::MidiMessageSequence& transformedNotes, int transformedPpq)
{
    const int timeFormat = source.getTimeFormat();
    juce::MidiFile result;
    result.setTicksPerQuarterNote (timeFormat);

    const auto trackCount = (size_t) source.getNumTracks();
    // Without ticks on both sides there is no scale between them.
    if (trackCount == 0 || timeFormat < 1 || transformedPpq < 1)
        return result;

    const auto counts = noteOnCounts (source);
    const int defaultTrack = busiestTrack (trackCount, 0, [&] (size_t t) {
        int sum = 0;
        for (const auto c : counts[t])
            sum += c;
        return sum;
    });

    // A channel the source never plays falls to the busiest track overall, which is track 0 when
    // the source has no notes.
    std::array<int, 16> owner {};
    for (size_t ch = 0; ch < 16; ++ch)
        owner[ch] = busiestTrack (trackCount, defaultTrack, [&] (size_t t) { return counts[t][ch]; });

    std::vector<TrackBuild> tracks (trackCount);
    for (size_t t = 0; t < trackCount; ++t)
    {
        // A null track keeps its empty slot, so the indices in owner and in the result still match
        // the source.
        const auto* track = source.getTrack ((int) t);
        if (track == nullptr)
            continue;

        for (const auto* holder : *track)
        {
            const auto& m = holder->message;
            if (m.isEndOfTrackMetaEvent())
                tracks[t].endOfTrack.addEvent (m);
            else if (! m.isNoteOnOrOff())
            {
                tracks[t].events.addEvent (m);
                tracks[t].latestEvent = std::max (tracks[t].latestEvent, m.getTimeStamp());
            }
        }
    }

    for (const auto* holder : transformedNotes)
    {
        auto m = holder->message;
        if (! m.isNoteOnOrOff())
            continue;

        auto& target = tracks[(size_t) owner[(size_t) (m.getChannel() - 1)]];
        // With 480 source ticks and 960 transformed ones, stamp 961 becomes 480.5 and rounds to
        // 481.
        const auto time = std::round (m.getTimeStamp() * timeFormat / transformedPpq);
        m.setTimeStamp (time);
        target.events.addEvent (m);
        target.latestEvent = std::max (target.latestEvent, time);
        target.latestNote = std::max (target.latestNote, time);
    }

    for (auto& track : tracks)
    {
        for (const auto* holder : track.endOfTrack)
        {
            // An end at 1920 with the last note at 2400 and a controller at 2500 moves to 2500;
            // without late notes it stays put.
            auto m = holder->message;
            // Notes now reaching past the old end would be cut off.
            if (m.getTimeStamp() < track.latestNote)
                m.setTimeStamp (track.latestEvent);
            track.events.addEvent (m);
        }
        track.events.sort();
        // Pairing searches forward from each note-on for its note-off, so it has to follow the
        // sort.
        track.events.updateMatchedPairs();
        result.addTrack (track.events);
    }
    return result;
}
