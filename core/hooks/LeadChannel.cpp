/*
 * Splits the notes by channel, scores how melodic each channel looks and returns the best one.
 * Pitch features come from the channel's skyline, while note count and durations come from all its
 * notes. The split keeps the input order, which the skyline needs to find notes that start
 * together.
 */
#include "core/hooks/LeadChannel.h"

#include "core/hooks/MotifExtraction.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

namespace LeadChannel
{
namespace
{
    using MidiAlgorithms::NoteEvent;

    constexpr double kUnfit = -1e9;

    double scoreOf (const std::vector<NoteEvent>& channelNotes, int q)
    {
        const auto skyline = MotifExtraction::skylineViewIndices (channelNotes);
        // Also guards the code below: with 40 entries the pair count and the median indices can't
        // hit an empty list.
        if (skyline.size() < 40)
            return kUnfit;
        std::vector<int> pitches;
        pitches.reserve (skyline.size());
        for (const auto index : skyline)
            pitches.push_back (channelNotes[(size_t) index].pitch);
        const auto distinct = std::set<int> (pitches.begin(), pitches.end()).size();
        if (distinct < 5)
            return kUnfit;

        int closePairs = 0;
        for (size_t i = 0; i + 1 < pitches.size(); ++i)
            if (std::abs ((long long) pitches[i + 1] - pitches[i]) <= 4)
                ++closePairs;
        const auto stepShare = (double) closePairs / (double) (pitches.size() - 1);

        auto sortedPitches = pitches;
        std::sort (sortedPitches.begin(), sortedPitches.end());
        const auto medianPitch = (double) sortedPitches[sortedPitches.size() / 2];

        std::vector<int> durations;
        durations.reserve (channelNotes.size());
        for (const auto& note : channelNotes)
            durations.push_back (note.durationTicks);
        std::sort (durations.begin(), durations.end());
        const auto medianDuration = (double) durations[durations.size() / 2];

        const auto variety = std::min (1.0, (double) distinct / 12.0);
        const auto amount = std::min (1.0, (double) channelNotes.size() / 400.0);
        // Share of notes hidden under the top line, with 5% free: 500 onsets in 1000 notes give
        // 0.45, which costs 0.9 points.
        const auto chordPenalty = std::max (0.0, 0.95 - (double) skyline.size() / (double) channelNotes.size());
        const auto lowPenalty = std::max (0.0, 52.0 - medianPitch);
        const auto highPenalty = std::max (0.0, medianPitch - 80.0);
        // A median duration up to one quarter note is free; two quarters cost 0.3.
        const auto lengthPenalty = std::max (0.0, medianDuration / (double) q - 1.0);

        // The rewards add up to at most 1.8 while the penalties can exceed that, so a usable
        // channel may score below zero. That is why kUnfit lies so far down.
        return stepShare + 0.4 * variety + 0.4 * amount - 2.0 * chordPenalty - 0.03 * lowPenalty - 0.03 * highPenalty - 0.3 * lengthPenalty;
    }
} // namespace

int pick (const std::vector<NoteEvent>& notes, int ppq)
{
    std::array<std::vector<NoteEvent>, 16> byChannel;
    for (const auto& note : notes)
        if (note.channel >= 0 && note.channel < 16)
            byChannel[(size_t) note.channel].push_back (note);
    const auto q = std::max (ppq, 1);

    int best = -1;
    double bestScore = kUnfit;
    for (int channel = 0; channel < 16; ++channel)
    {
        const auto score = scoreOf (byChannel[(size_t) channel], q);
        // The kUnfit test is needed because best < 0 alone would accept the first channel even
        // when it is unfit.
        if (score > kUnfit && (best < 0 || score > bestScore))
        {
            best = channel;
            bestScore = score;
        }
    }
    return best;
}
} // namespace LeadChannel
