/*
 * Decides which candidate ticks are real harmony changes. findBoundaries runs the stage: it
 * gathers candidates from both sources, measures the texture of the whole part, scores each
 * candidate from the notes around it and filters the scores by probability and spacing. The
 * texture has to be ready before scoring, because it scales the onset feature and switches on the
 * staccato penalty. Nothing is kept between calls.
 */
#include "core/chords/ChordBoundaryFinder.h"

#include "core/chords/ChordBoundaryCandidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace MidiAlgorithms::ChordBoundaryFinder
{
namespace
{
    // Feature weights of the boundary score.
    constexpr float bassWeight = 0.9f;
    constexpr float pitchClassWeight = 1.1f;
    constexpr float onsetWeight = 1.0f;
    constexpr float gapWeight = 0.7f;
    constexpr float bothSourcesWeight = 0.8f;
    constexpr float sustainWeight = 1.2f;
    constexpr float proximityWeight = 0.9f;
    constexpr float staccatoPenalty = 2.0f;

    // The limits apply to the logistic of the score: 0.62 needs a score of about 0.49, 0.52 about
    // 0.08, and 0.78 about 1.27. Changing a weight above shifts what passes them.
    constexpr float acceptProbability = 0.62f;
    constexpr float weakAcceptProbability = 0.52f;
    constexpr float strongOnset = 0.75f;
    constexpr float spacingExemptProbability = 0.78f;


    bool anyWithin (const std::vector<int>& ticks, int64_t tick, int tolerance)
    {
        return std::any_of (ticks.begin(), ticks.end(), [&] (int t) { return std::llabs ((int64_t) t - tick) <= tolerance; });
    }

    using PitchClassSet = std::array<bool, 12>;

    float pitchClassChange (const PitchClassSet& left, const PitchClassSet& right)
    {
        int both = 0, either = 0;
        for (size_t pc = 0; pc < 12; ++pc)
        {
            both += left[pc] && right[pc] ? 1 : 0;
            either += left[pc] || right[pc] ? 1 : 0;
        }
        // One minus shared over total pitch classes. {0, 4, 7} against {0, 5, 9} shares 1 of 5 and
        // gives 0.8; one empty side gives 1, two empty sides give 0.
        return either == 0 ? 0.0f : 1.0f - (float) both / (float) either;
    }

    ScoredBoundary scoreAt (const std::vector<ProcessedNote>& notes, int tick, const std::vector<int>& groupOnsets,
                            const std::vector<int>& clusterStarts, const Texture& texture, int ppq)
    {
        // Widened to 64 bits so that adding or subtracting a beat cannot overflow near the int
        // limits.
        const int64_t t = tick;
        const int q32 = ppq / 32;

        PitchClassSet left {}, right {};
        bool anyLeft = false, anyRight = false;
        int lowestLeft = 0, lowestRight = 0;
        // Stays at this maximum when no note starts at or after t, which makes the gap after the
        // last notes count as long.
        int64_t nextStart = std::numeric_limits<int>::max();
        int64_t previousEnd = 0;
        bool anyPreviousEnd = false;
        int held = 0, window = 0;

        for (const auto& note : notes)
        {
            // The left side takes notes that ended within the last beat, the right side notes that
            // start within the next one. At ppq 480 and t 960 these are ends from 481 to 960 and
            // starts from 960 to 1439. A note held across t belongs to neither and counts only
            // towards the sustain ratio.
            if (note.endTick > t - ppq && note.endTick <= t)
            {
                left[(size_t) note.pitchClass] = true;
                lowestLeft = anyLeft ? std::min (lowestLeft, note.pitch) : note.pitch;
                anyLeft = true;
            }
            if (note.startTick >= t && note.startTick < t + ppq)
            {
                right[(size_t) note.pitchClass] = true;
                lowestRight = anyRight ? std::min (lowestRight, note.pitch) : note.pitch;
                anyRight = true;
            }
            if (note.startTick >= t)
                nextStart = std::min<int64_t> (nextStart, note.startTick);
            if (note.endTick <= t)
            {
                // The latest end at or before t over the whole part, not just the last beat, so
                // long silences are seen in full.
                previousEnd = anyPreviousEnd ? std::max<int64_t> (previousEnd, note.endTick) : note.endTick;
                anyPreviousEnd = true;
            }
            if (note.startTick < t && t < note.endTick)
                ++held;
            if (note.startTick < t + ppq && note.endTick > t - ppq)
                ++window;
        }

        ScoredBoundary b;
        b.tick = tick;
        b.pcChange = pitchClassChange (left, right);
        // Compared by pitch class, so a bass that only jumps an octave is no change.
        b.bassChange = anyLeft && anyRight && pitchClassOf (lowestLeft) != pitchClassOf (lowestRight) ? 1.0f : 0.0f;
        b.onsetStrength = onsetStrengthAt (notes, t, ppq, texture.medianPolyphony);
        // With no earlier end the gap is measured from tick 0; the lower bound of 0 keeps it from
        // going negative.
        b.gapStrength = gapStrengthOf (std::max<int64_t> (0, nextStart - (anyPreviousEnd ? previousEnd : 0)), ppq);
        b.sustainRatio = window > 0 ? (float) held / (float) window : 0.0f;
        // Uses the same tolerance as fuseCandidates, so a tick that swallowed a near neighbour
        // from the other list still counts as found by both.
        b.inGroupOnsets = anyWithin (groupOnsets, t, q32);
        b.inClusterStarts = anyWithin (clusterStarts, t, q32);
        b.bothSources = b.inGroupOnsets && b.inClusterStarts ? 1 : 0;
        // Constant for every candidate: the distance term of the model is always one beat.
        b.proximity = std::exp (-(float) ppq / (0.125f * (float) ppq));

        // For example, bass change 1, pitch class change 0.8, onset 1, both sources and no gap or
        // sustain give 0.9 + 0.88 + 1.0 + 0.8 = 3.58, a probability of about 0.97.
        b.score = bassWeight * b.bassChange + pitchClassWeight * b.pcChange + onsetWeight * b.onsetStrength
                  + gapWeight * b.gapStrength + bothSourcesWeight * (float) b.bothSources
                  - sustainWeight * b.sustainRatio - proximityWeight * b.proximity;
        // In staccato parts repeated strikes of one chord would look like boundaries. A full onset
        // found by both sources scores 1.8 without any change; the penalty makes it -0.2, a
        // probability of 0.45, which is rejected.
        if (texture.staccato && b.pcChange < 0.3f)
            b.score -= staccatoPenalty;

        b.probability = 1.0f / (1.0f + std::exp (-b.score));
        return b;
    }
} // namespace

float onsetStrengthAt (const std::vector<ProcessedNote>& notes, int64_t tick, int ppq, float medianPolyphony)
{
    const int q32 = ppq / 32;
    const auto count = std::count_if (notes.begin(), notes.end(), [&] (const ProcessedNote& n) {
        return std::llabs ((int64_t) n.startTick - tick) <= q32;
    });
    // Only zero-length notes give a median of 0; any onset then counts in full.
    if (! (medianPolyphony > 0.0f))
        return count > 0 ? 1.0f : 0.0f;
    // Three onsets against a median of 4 give 0.75, just enough for strongOnset.
    return std::min (1.0f, (float) count / medianPolyphony);
}

float gapStrengthOf (int64_t gapTicks, int ppq)
{
    // At ppq 480 a gap of 30 ticks gives 0.5, and 60 or more gives 1.
    return std::min (1.0f, (float) gapTicks / (0.125f * (float) ppq));
}

Texture measureTexture (const std::vector<ProcessedNote>& notes, int ppq)
{
    Texture texture;
    // Returns the defaults, ratio 1 and not staccato; the median and average below need at least
    // one note.
    if (notes.empty())
        return texture;

    std::vector<int> polyphony;
    polyphony.reserve (notes.size());
    int64_t totalDuration = 0;
    for (const auto& note : notes)
    {
        const auto t = note.startTick;
        // Counts the notes sounding at this note's start, itself included unless it has no length.
        // Every note is checked against all others, so the cost grows with the square of the note
        // count.
        polyphony.push_back ((int) std::count_if (notes.begin(), notes.end(), [t] (const ProcessedNote& n) {
            return n.startTick <= t && n.endTick > t;
        }));
        totalDuration += (int64_t) note.endTick - note.startTick;
    }
    std::sort (polyphony.begin(), polyphony.end());
    // With an even count this is the upper of the two middle values.
    texture.medianPolyphony = (float) polyphony[polyphony.size() / 2];

    const auto averageDuration = (float) totalDuration / (float) notes.size();

    std::vector<int> starts;
    for (const auto& note : notes)
        starts.push_back (note.startTick);
    std::sort (starts.begin(), starts.end());
    // Notes struck together must count as one onset, or chords would shrink the mean distance.
    starts.erase (std::unique (starts.begin(), starts.end()), starts.end());

    if (starts.size() >= 2)
    {
        // The mean of successive distances is the span over their count.
        const auto meanDistance = (float) ((int64_t) starts.back() - starts.front()) / (float) (starts.size() - 1);
        // Onsets at 0, 480 and 960 with notes of 240 ticks give 240 / 480 = 0.5, which is below
        // 0.7 and so staccato.
        texture.durationGapRatio = meanDistance > 0.0f ? averageDuration / meanDistance : 1.0f;
    }
    else
    {
        // A single onset has no spacing to compare with, so the average length is set against one
        // beat.
        texture.durationGapRatio = ppq > 0 ? averageDuration / (float) ppq : 1.0f;
    }

    texture.staccato = texture.durationGapRatio < 0.7f;
    return texture;
}

std::vector<ScoredBoundary> scoreCandidates (const std::vector<ProcessedNote>& notes, const std::vector<int>& candidates,
                                             const std::vector<int>& groupOnsets, const std::vector<int>& clusterStarts,
                                             const Texture& texture, int ppq)
{
    std::vector<ScoredBoundary> scored;
    scored.reserve (candidates.size());
    for (const auto tick : candidates)
        scored.push_back (scoreAt (notes, tick, groupOnsets, clusterStarts, texture, ppq));
    return scored;
}

std::vector<ScoredBoundary> filterBoundaries (std::vector<ScoredBoundary> candidates, int ppq)
{
    const int q8 = ppq / 8;
    // The spacing test below looks back at the last kept tick and needs ascending order.
    std::stable_sort (candidates.begin(), candidates.end(), [] (const ScoredBoundary& a, const ScoredBoundary& b) {
        return a.tick < b.tick;
    });

    std::vector<ScoredBoundary> kept;
    for (const auto& candidate : candidates)
    {
        const auto p = candidate.probability;
        // A middling probability such as 0.55 passes only with support from both sources or a
        // strong onset.
        const bool accepted = p >= acceptProbability
                              || (p >= weakAcceptProbability && (candidate.bothSources == 1 || candidate.onsetStrength >= strongOnset));
        if (! accepted)
            continue;

        // Weak boundaries crowding the last kept one are noise; strong ones stay.
        if (p < spacingExemptProbability && ! kept.empty() && (int64_t) candidate.tick - kept.back().tick < q8)
            continue;

        // A kept boundary is never replaced: a stronger one close behind is added beside it.
        kept.push_back (candidate);
    }
    return kept;
}

Result findBoundaries (const std::vector<ProcessedNote>& notes, int ppq)
{
    const auto groupOnsets = runTemporalTolerance (notes, ppq);

    std::vector<InternalSegment> clusterSegments;
    for (const auto& cluster : clusterByOnset (notes, ppq))
        clusterSegments.push_back (matchClusterChord (cluster, ppq));
    // Only the starts are used from here on; the chord names have done their work in merging equal
    // neighbours.
    const auto clusterStarts = extractBoundaries (smoothClusterSegments (std::move (clusterSegments), ppq));

    Result result;
    result.texture = measureTexture (notes, ppq);
    const auto candidates = fuseCandidates (groupOnsets, clusterStarts, ppq);
    result.kept = filterBoundaries (scoreCandidates (notes, candidates, groupOnsets, clusterStarts, result.texture, ppq), ppq);
    return result;
}
} // namespace MidiAlgorithms::ChordBoundaryFinder
