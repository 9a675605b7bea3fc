/*
 * Finds ticks where a chord may change, along two paths. One looks for groups of notes that start
 * nearly together; the other clusters the onsets, names a chord for each cluster, smooths the
 * chords and takes their starts. The two lists are then fused into one ascending list. Both
 * grouping steps expect notes sorted by start, as toProcessedNotes delivers them.
 */
#include "core/chords/ChordBoundaryCandidates.h"

#include "core/model/TickTime.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace MidiAlgorithms::ChordBoundaryFinder
{
namespace
{
    std::vector<int> distinctSorted (std::vector<int> ticks)
    {
        std::sort (ticks.begin(), ticks.end());
        // std::unique removes only adjacent equals, so the sort must come first.
        ticks.erase (std::unique (ticks.begin(), ticks.end()), ticks.end());
        return ticks;
    }
} // namespace

const std::vector<ChordTemplate>& getChordTemplates()
{
    // The order matters: when two templates score the same on one root, matchClusterChord keeps
    // the earlier one.
    static const std::vector<ChordTemplate> templates {
        { "Major", { 0, 4, 7 } },
        { "Minor", { 0, 3, 7 } },
        { "Dim", { 0, 3, 6 } },
        { "Aug", { 0, 4, 8 } },
        { "Sus2", { 0, 2, 7 } },
        { "Sus4", { 0, 5, 7 } },
        { "Dom7", { 0, 4, 7, 10 } },
        { "Maj7", { 0, 4, 7, 11 } },
        { "Min7", { 0, 3, 7, 10 } },
        { "HalfDim7", { 0, 3, 6, 10 } },
        { "Dim7", { 0, 3, 6, 9 } },
        { "MinMaj7", { 0, 3, 7, 11 } },
        { "Add9", { 0, 2, 4, 7 } },
        { "Min9", { 0, 2, 3, 7, 10 } },
        { "Maj9", { 0, 2, 4, 7, 11 } },
        { "Dom9", { 0, 2, 4, 7, 10 } },
        { "Min11", { 0, 3, 5, 7, 10 } },
    };
    return templates;
}

std::vector<ProcessedNote> toProcessedNotes (const std::vector<NoteEvent>& notes)
{
    std::vector<ProcessedNote> processed;
    processed.reserve (notes.size());
    for (const auto& note : notes)
        processed.push_back ({ note.pitch, pitchClassOf (note.pitch), note.startTick,
                               saturateToInt ((int64_t) note.startTick + note.durationTicks), note.velocity });

    std::sort (processed.begin(), processed.end(), [] (const ProcessedNote& a, const ProcessedNote& b) {
        return a.startTick < b.startTick;
    });
    return processed;
}

int64_t snapToBeat (int64_t tick, int ppq)
{
    // Adds half a beat, then cuts down to a multiple. At ppq 480, tick 719 becomes 959 and gives
    // 480, while 720 becomes 960 and stays there.
    const auto shifted = tick + ppq / 2;
    return shifted - shifted % ppq;
}

std::vector<int> runTemporalTolerance (const std::vector<ProcessedNote>& notes, int ppq)
{
    const int q4 = ppq / 4;
    std::vector<int> onsets;
    size_t groupSize = 0;
    int64_t groupStart = 0;

    for (const auto& note : notes)
    {
        // The distance is taken from the group's first note, not the previous one, so a run of
        // close notes cannot stretch a group. At ppq 480 the limit is 120: onsets 0, 100 and 200
        // form a group at 0, and 200 opens a new one.
        if (groupSize > 0 && note.startTick - groupStart <= q4)
        {
            ++groupSize;
            continue;
        }
        if (groupSize >= 2)
            onsets.push_back ((int) groupStart);
        groupStart = note.startTick;
        groupSize = 1;
    }
    // The loop closes a group only when the next one opens, so the last is closed here.
    if (groupSize >= 2)
        onsets.push_back ((int) groupStart);

    return distinctSorted (std::move (onsets));
}

std::vector<OnsetCluster> clusterByOnset (const std::vector<ProcessedNote>& notes, int ppq)
{
    const int q8 = ppq / 8;
    std::vector<OnsetCluster> clusters;

    for (const auto& note : notes)
    {
        // Measured from the cluster's first onset as well, with a limit of 60 ticks at ppq 480.
        // Unlike the groups above, a single note makes a cluster.
        if (clusters.empty() || (int64_t) note.startTick - clusters.back().onsetTick > q8)
            clusters.push_back ({ note.startTick, note.endTick, {} });

        auto& cluster = clusters.back();
        cluster.notes.push_back (note);
        cluster.endTick = std::max (cluster.endTick, note.endTick);
    }

    // Each cluster but the last now ends where the next begins, whether its notes stopped earlier
    // or ring on. The last keeps its latest note end.
    for (size_t i = 0; i + 1 < clusters.size(); ++i)
        clusters[i].endTick = clusters[i + 1].onsetTick;

    return clusters;
}

InternalSegment matchClusterChord (const OnsetCluster& cluster, int ppq)
{
    const int q4 = ppq / 4;
    std::array<float, 12> chroma {};

    for (const auto& note : cluster.notes)
    {
        const auto duration = (int64_t) note.endTick - note.startTick;
        // Weight is duration times velocity, with at least 1 for the duration and 80 standing in
        // for a velocity of 0. At ppq 480, a note of 100 ticks at velocity 100 weighs 10000, cut
        // to 4000 because it is shorter than 120 ticks.
        auto weight = (duration >= 2 ? (float) duration : 1.0f) * (note.velocity > 0 ? (float) note.velocity : 80.0f);
        // Short notes colour a chord less than held ones.
        if (duration < q4)
            weight *= 0.4f;
        chroma[(size_t) note.pitchClass] += weight;
    }

    // Scaling the bins to a sum of 1 makes the fixed limits and penalties below independent of how
    // long or loud the cluster is.
    float sum = 0.0f;
    for (const auto bin : chroma)
        sum += bin;
    if (sum > 0.0f)
        for (auto& bin : chroma)
            bin /= sum;

    InternalSegment best;
    best.type = "Major";
    float bestScore = -1.0e9f;

    for (int root = 0; root < 12; ++root)
    {
        for (const auto& chordTemplate : getChordTemplates())
        {
            std::array<bool, 12> inSet {};
            float inside = 0.0f;
            for (const auto interval : chordTemplate.intervals)
            {
                const auto pc = (size_t) ((interval + root) % 12);
                inSet[pc] = true;
                inside += 2.0f * chroma[pc];
            }

            // Inside and outside are summed apart so equal chromas score equally
            // whatever the root.
            float outside = 0.0f;
            // Bins of at most 5 percent are ignored, so a faint passing note costs nothing.
            for (size_t pc = 0; pc < 12; ++pc)
                if (! inSet[pc] && chroma[pc] > 0.05f)
                    outside += 0.1f * chroma[pc];

            // The size term favours the smaller of two templates that cover the same notes. With
            // pitch classes 0, 4 and 7 at a third each, Major scores 2.0 - 0.03 = 1.97 and Dom7
            // 2.0 - 0.04 = 1.96.
            const auto score = inside - outside - 0.01f * (float) chordTemplate.intervals.size();
            // Strictly greater, so a tie keeps the lowest root: equal weights on 0, 4 and 8 fit
            // Aug on all three roots, and 0 wins.
            if (score > bestScore)
            {
                bestScore = score;
                best.root = root;
                best.type = chordTemplate.name;
            }
        }
    }

    best.startTick = cluster.onsetTick;
    best.endTick = cluster.endTick;
    best.confidence = std::clamp (bestScore, 0.0f, 1.0f);
    return best;
}

std::vector<InternalSegment> smoothClusterSegments (std::vector<InternalSegment> segments, int ppq)
{
    const int q4 = ppq / 4;
    const auto minLength = (int64_t) ((float) ppq * 0.25f);

    // Near-equal neighbours on one root take the simpler (shorter) name.
    for (size_t i = 1; i < segments.size(); ++i)
    {
        // Works in place from left to right, so a name taken over here takes part in the next
        // comparison. Length counts letters: Major beside Dom7 becomes Dom7, and on equal length
        // the earlier name wins.
        auto& previous = segments[i - 1];
        auto& current = segments[i];
        if (previous.root != current.root || previous.type == current.type
            || std::abs (previous.confidence - current.confidence) >= 0.08f)
            continue;

        if (current.type.length() < previous.type.length())
            previous.type = current.type;
        else
            current.type = previous.type;
    }

    std::vector<InternalSegment> merged;
    for (auto& segment : segments)
    {
        // Relies on the names evened out above; the merged segment keeps the first one's start and
        // confidence.
        if (! merged.empty() && merged.back().root == segment.root && merged.back().type == segment.type)
            merged.back().endTick = segment.endTick;
        else
            merged.push_back (std::move (segment));
    }

    for (auto& segment : merged)
    {
        int64_t start = segment.startTick, end = segment.endTick;
        // Only ticks less than a quarter beat away are moved. At ppq 480, 100 goes to 0, while 150
        // stays.
        if (const auto snapped = snapToBeat (start, ppq); std::llabs (snapped - start) < q4)
            start = snapped;
        if (const auto snapped = snapToBeat (end, ppq); std::llabs (snapped - end) < q4)
            end = snapped;
        // Both ends can snap to one beat: 400 and 500 both become 480, and the end is then set to
        // 600.
        if (end - start < minLength)
            end = start + minLength;
        segment.startTick = saturateToInt (start);
        segment.endTick = saturateToInt (end);
    }

    for (size_t i = 1; i < merged.size(); ++i)
    {
        auto& previous = merged[i - 1];
        auto& current = merged[i];
        // Snapping and lengthening can make neighbours overlap. An end of 600 and a next start of
        // 480 have their middle at 540, so both move to 480.
        if (previous.endTick > current.startTick)
        {
            const auto middle = ((int64_t) previous.endTick + current.startTick) / 2;
            previous.endTick = current.startTick = saturateToInt (snapToBeat (middle, ppq));
        }
    }

    return merged;
}

std::vector<int> extractBoundaries (const std::vector<InternalSegment>& segments)
{
    std::vector<int> starts;
    for (const auto& segment : segments)
        starts.push_back (segment.startTick);
    // Snapped segments may share a start, which must count once.
    return distinctSorted (std::move (starts));
}

std::vector<int> fuseCandidates (const std::vector<int>& groupOnsets, const std::vector<int>& clusterStarts, int ppq)
{
    const int q32 = ppq / 32;
    auto all = groupOnsets;
    all.insert (all.end(), clusterStarts.begin(), clusterStarts.end());
    std::sort (all.begin(), all.end());

    std::vector<int> candidates;
    // Compared with the last tick kept, not the last one seen: at ppq 480 the limit is 15, so 0,
    // 10 and 20 leave 0 and 20. Below ppq 32 the limit is 0 and only equal ticks are dropped.
    for (const auto tick : all)
        if (candidates.empty() || (int64_t) tick - candidates.back() > q32)
            candidates.push_back (tick);
    return candidates;
}
} // namespace MidiAlgorithms::ChordBoundaryFinder
