/*
 * Sorts the notes of a drum part into four lanes: kick, backbeat, timekeeper and ornament.
 * detectLanes groups the hits by note, statisticsOf measures how each note is played across the
 * bars, and assign turns note number and measurements into a lane and a score. Lanes are numbered
 * 0 to 3 in that order throughout, and -1 sends a note to the other list.
 */
#include "core/drums/DrumTrackClassifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

namespace
{
// The four tables share no note, and together they cover 35 to 81 completely. assign relies on
// this: a note earns table points in one lane at most.
constexpr std::array<int, 2> GM_KICK { 35, 36 };
constexpr std::array<int, 4> GM_BACKBEAT { 37, 38, 39, 40 };
constexpr std::array<int, 9> GM_TIMEKEEPER { 22, 24, 25, 26, 42, 44, 46, 69, 70 };
constexpr std::array<int, 36> GM_ORNAMENT { 41, 43, 45, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
                                            62, 63, 64, 65, 66, 67, 68, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81 };

template <size_t n>
constexpr bool holds (const std::array<int, n>& table, int note)
{
    return std::find (table.begin(), table.end(), note) != table.end();
}

bool isSoundingNoteOn (const juce::MidiMessage& message)
{
    return message.isNoteOn (false);
}

struct Hit
{
    double time;
};

struct NoteStatistics
{
    double coverage = 0.0;
    double density = 0.0;
    double spikiness = 0.0;
    double downbeatShare = 0.0;
    double backbeatShare = 0.0;
    double tightness = 0.0;
};

double clamp01 (double value)
{
    return std::clamp (value, 0.0, 1.0);
}

// Counts only the bars that hold hits, so a tiny resolution with far-apart
// events cannot ask for one counter per bar.
NoteStatistics statisticsOf (const std::vector<Hit>& hits, int64_t barLength, int64_t barCount, int resolution)
{
    // All shares stay 0 for a bar length of 0, which a time signature with numerator 0 gives; the
    // divisions and the remainder below need a positive one.
    NoteStatistics stats;
    if (barLength <= 0 || hits.empty())
        return stats;

    std::unordered_map<int64_t, int64_t> perBar;
    int downbeats = 0, backbeats = 0;
    // At 480 ticks a hit may miss the beat by 30 ticks, and the grid step is 120, a sixteenth
    // note. The minimum of 1 keeps the step from being 0 at resolutions under 4.
    const int64_t tolerance = std::max (1, resolution / 16);
    const double step = (double) std::max (1, resolution / 4);
    double deviationSum = 0.0;

    for (const auto& hit : hits)
    {
        const auto truncated = (int64_t) hit.time;
        const auto bar = std::clamp ((int64_t) (hit.time / (double) barLength), (int64_t) 0, barCount - 1);
        ++perBar[bar];

        const auto position = truncated % barLength;
        // Beats are quarter notes counted from 0, whatever the time signature's denominator, so 1
        // and 3 are the second and fourth quarter. Tick 1430 at 480 rounds to beat 3 with an
        // offset of -10 and counts as a backbeat.
        const auto beat = (int64_t) std::round ((double) position / resolution);
        const auto offset = position - beat * resolution;
        if (std::abs (offset) <= tolerance)
        {
            if (beat == 0)
                ++downbeats;
            else if (beat == 1 || beat == 3)
                ++backbeats;
        }

        // Distance to the closest grid line: time 130 with step 120 goes to 120 and adds 10.
        const auto nearest = step * std::trunc ((hit.time + step / 2.0) / step);
        deviationSum += std::abs (hit.time - nearest);
    }

    const auto count = (double) hits.size();
    const auto bars = (double) barCount;
    int64_t busiest = 0;
    for (const auto& [bar, hitsInBar] : perBar)
        busiest = std::max (busiest, hitsInBar);

    stats.coverage = (double) perBar.size() / bars;
    // The mean includes silent bars. Eight hits in one bar out of four give coverage 0.25, mean 2,
    // density 0.25 and a spikiness of 1, clamped from 1.5.
    const auto mean = count / bars;
    stats.density = clamp01 (mean / 8.0);
    stats.spikiness = mean > 0.0 ? clamp01 (((double) busiest / mean - 1.0) * 0.5) : 0.0;
    stats.downbeatShare = downbeats / count;
    stats.backbeatShare = backbeats / count;
    // Half a step is the farthest a hit can be from the grid, so that average gives 0 and exact
    // timing gives 1.
    stats.tightness = clamp01 (1.0 - (deviationSum / count) / (step / 2.0));
    return stats;
}

DrumTrackClassifier::Assignment assign (int note, const NoteStatistics& s)
{
    const auto member = [] (bool inTable) { return inTable ? 1.0f : 0.0f; };
    const auto C = (float) s.coverage;
    // Table membership is worth 0.75 or 0.8 and the measurements at most 0.25 in any lane, so the
    // table settles the lane and playing style only grades the score. Note 36 on every downbeat of
    // every bar reaches 1.0. Ornaments gain from low coverage, the other lanes from high.
    const std::array<float, 4> scores {
        0.75f * member (holds (GM_KICK, note)) + 0.15f * (float) s.downbeatShare + 0.1f * C,
        0.8f * member (holds (GM_BACKBEAT, note)) + 0.15f * (float) s.backbeatShare + 0.05f * C,
        0.75f * member (holds (GM_TIMEKEEPER, note)) + 0.05f * (float) s.density + 0.1f * (float) s.tightness + 0.1f * C,
        0.8f * member (holds (GM_ORNAMENT, note)) + 0.1f * (float) s.spikiness + 0.1f * (1.0f - C),
    };
    int winner = 0;
    for (int lane = 1; lane < 4; ++lane)
        if (scores[(size_t) lane] > scores[(size_t) winner])
            winner = lane;

    const auto score = scores[(size_t) winner];
    // A note in no table gets 0.25 at best and so falls below the 0.4 limit; its score is still
    // returned.
    return { note, score >= 0.4f ? winner : -1, score };
}
} // namespace

bool DrumTrackClassifier::looksLikeDrums (const juce::MidiMessageSequence& events, int channel, int lowestPitch,
                                          int highestPitch)
{
    // Channels count from 1 here, and 10 is the General MIDI drum channel, accepted without
    // looking at the notes.
    if (channel == 10)
        return true;
    std::set<int> pitches;
    for (const auto* holder : events)
        if (isSoundingNoteOn (holder->message))
            pitches.insert (holder->message.getNoteNumber());
    // Away from channel 10, a part must span no more than an octave (36 to 48 still passes) and
    // use at least five different pitches. The pitch range is taken from the caller, not from the
    // events.
    return highestPitch - lowestPitch < 13 && pitches.size() >= 5;
}

DrumTrackClassifier::LaneInfo DrumTrackClassifier::detectLanes (const juce::MidiMessageSequence& sequence,
                                                                int ticksPerQuarter)
{
    const int resolution = ticksPerQuarter > 0 ? ticksPerQuarter : 480;

    int numerator = 4, denominator = 4;
    for (const auto* holder : sequence)
        if (holder->message.isTimeSignatureMetaEvent())
        {
            // Only the first time signature is used, and it applies to the whole sequence; without
            // one the bar is 4/4.
            holder->message.getTimeSignatureInfo (numerator, denominator);
            break;
        }
    if (denominator < 1)
        denominator = 4;

    double lastOnset = 0.0;
    std::map<int, std::vector<Hit>> hitsByNote;
    for (const auto* holder : sequence)
    {
        const auto& message = holder->message;
        if (! isSoundingNoteOn (message))
            continue;
        // Taken over all notes, so every note is measured against the same number of bars and
        // coverage can be compared between them.
        lastOnset = std::max (lastOnset, message.getTimeStamp());
        hitsByNote[message.getNoteNumber()].push_back ({ message.getTimeStamp() });
    }

    LaneInfo info;
    if (hitsByNote.empty())
        return info;

    // Bar length in ticks: 4/4 at 480 gives 1920, 6/8 gives 1440. A last onset at 1920 already
    // opens the second bar, hence the + 1.
    const auto barLength = (int64_t) numerator * resolution * 4 / denominator;
    const int64_t barCount = barLength > 0 ? (int64_t) (lastOnset / (double) barLength) + 1 : 1;

    // The order has to match the scores in assign and the confidences below, as the lane number
    // indexes all three.
    std::array<std::vector<int>*, 4> lists { &info.kick, &info.backbeat, &info.timekeeper, &info.ornament };
    std::array<float, 4> sums {};
    std::array<int, 4> counts {};
    // The map runs in ascending order, so each list of notes comes out sorted.
    for (const auto& [note, hits] : hitsByNote)
    {
        const auto assignment = assign (note, statisticsOf (hits, barLength, barCount, resolution));
        if (assignment.lane < 0)
        {
            info.other.push_back (note);
            continue;
        }
        const auto lane = (size_t) assignment.lane;
        lists[lane]->push_back (note);
        sums[lane] += assignment.score;
        ++counts[lane];
    }

    std::array<float*, 4> confidences { &info.kickConfidence, &info.backbeatConfidence, &info.timekeeperConfidence,
                                        &info.ornamentConfidence };
    // A lane's confidence is the mean score of its notes; an empty lane keeps its initial value,
    // which also avoids dividing by 0.
    for (size_t lane = 0; lane < 4; ++lane)
        if (counts[lane] > 0)
            *confidences[lane] = sums[lane] / (float) counts[lane];
    return info;
}

DrumTrackClassifier::LaneInfo DrumTrackClassifier::detectLanesFromFile (const juce::MidiFile& file)
{
    // addSequence appends and then sorts stably, so equal times keep track order.
    juce::MidiMessageSequence merged;
    // The tracks are merged before detection because the time signature may sit in a different
    // track from the drums.
    for (int t = 0; t < file.getNumTracks(); ++t)
        merged.addSequence (*file.getTrack (t), 0.0);

    // JUCE gives a negative format for SMPTE timing, which has no ticks per quarter note, so 480
    // is assumed.
    const int timeFormat = file.getTimeFormat();
    return detectLanes (merged, timeFormat > 0 ? timeFormat : 480);
}
