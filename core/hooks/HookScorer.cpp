/*
 * Rates a short figure with seven separate heuristics and folds them into one weighted total.
 * scoreMotif calls one helper per term; the helpers share no state, and most turn a count or a
 * share into a fixed value by bands. The weights add up to 1.0. Helpers that divide by a list's
 * size return a constant for an empty list first, so no share is ever divided by zero.
 */
#include "core/hooks/HookScorer.h"

#include "core/model/NoteEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace HookScorer
{
namespace
{
    double pitchVarietyOf (const std::vector<int>& intervals, const std::vector<int>& pitches)
    {
        std::set<int> classes;
        if (! pitches.empty())
        {
            for (const auto pitch : pitches)
                classes.insert (MidiAlgorithms::pitchClassOf (pitch));
        }
        else
        {
            // The starting pitch is arbitrary: only the number of distinct classes counts, and
            // transposing the figure doesn't change it. Intervals 2, 2, -4 visit 60, 62, 64, 60,
            // which is three classes and gives 1.0.
            long long pitch = 60;
            classes.insert (MidiAlgorithms::pitchClassOf ((int) pitch));
            for (const auto interval : intervals)
            {
                pitch += interval;
                // The remainder of a negative number is negative in C++, so 12 is added before the
                // second modulo: -1 becomes 11.
                classes.insert ((int) (((pitch % 12) + 12) % 12));
            }
        }
        const auto k = (int) classes.size();
        if (k >= 3 && k <= 6)
            return 1.0;
        if (k == 2 || k == 7)
            return 0.7;
        if (k <= 1)
            return 0.3;
        return std::max (0.1, 1.0 - 0.15 * (k - 7));
    }

    double rhythmVarietyOf (const std::vector<int>& rhythm)
    {
        if (rhythm.empty())
            return 0.5;
        const auto r = (int) std::set<int> (rhythm.begin(), rhythm.end()).size();
        // Within this band, fewer repeated gaps score higher: 240, 240, 480 has 2 distinct values
        // among 3, giving 0.8 + 0.2 * 2/3, about 0.93.
        if (r >= 2 && r <= 4)
            return 0.8 + 0.2 * ((double) r / (double) rhythm.size());
        if (r == 1)
            return 0.3;
        return std::max (0.2, 1.0 - 0.1 * (r - 4));
    }

    double leapsOf (const std::vector<int>& intervals)
    {
        if (intervals.empty())
            return 0.3;
        // Counts fourths, fifths and octaves in either direction. Widening before abs matters
        // because the absolute value of INT_MIN doesn't fit an int.
        const auto count = std::count_if (intervals.begin(), intervals.end(), [] (int x)
                                          { const auto a = std::abs ((long long) x); return a == 5 || a == 7 || a == 12; });
        const auto share = (double) count / (double) intervals.size();
        // One leap in four intervals is 0.25 and gets the full mark; shares just outside the band
        // fall through to 0.6.
        if (share >= 0.15 && share <= 0.4)
            return 1.0;
        if (count == 0)
            return 0.3;
        return share > 0.5 ? 0.5 : 0.6;
    }

    double stepsOf (const std::vector<int>& intervals)
    {
        if (intervals.empty())
            return 0.4;
        const auto count = std::count_if (intervals.begin(), intervals.end(), [] (int x) { return std::abs ((long long) x) == 1; });
        const auto share = (double) count / (double) intervals.size();
        if (share >= 0.1 && share <= 0.3)
            return 1.0;
        if (count == 0)
            return 0.4;
        return share > 0.5 ? 0.3 : 0.6;
    }

    double repetitionOf (int c)
    {
        if (c >= 2 && c <= 4)
            return 1.0;
        if (c == 1)
            return 0.2;
        if (c == 5 || c == 6)
            return 0.7;
        return std::max (0.3, 1.0 - 0.1 * ((double) c - 6.0));
    }

    double smallIntervalsOf (const std::vector<int>& intervals)
    {
        if (intervals.empty())
            return 0.5;
        // Repeated notes and semitones count here too, so an interval of 1 feeds both this term
        // and stepsOf.
        const auto count = std::count_if (intervals.begin(), intervals.end(), [] (int x) { return std::abs ((long long) x) < 3; });
        const auto share = (double) count / (double) intervals.size();
        if (share >= 0.5 && share <= 0.8)
            return 1.0;
        if (share < 0.3)
            return 0.4;
        return share > 0.9 ? 0.5 : 0.7;
    }

    double keyFitOf (const std::vector<int>& pitches, const KeyInfo* key)
    {
        if (key == nullptr || pitches.empty())
            return 0.5;
        const auto third = key->minor ? 3 : 4;
        const auto isTriadTone = [&] (int pitch)
        {
            // Semitones above the tonic, whatever the octave: root 9 and pitch 60 give 51 % 12 =
            // 3, a triad tone in minor only.
            const auto degree = (int) ((((long long) pitch - key->root) % 12 + 12) % 12);
            return degree == 0 || degree == 7 || degree == third;
        };
        // Only the outer notes matter; a single pitch is both first and last and so counts twice.
        const auto tones = (isTriadTone (pitches.front()) ? 1 : 0) + (isTriadTone (pitches.back()) ? 1 : 0);
        return tones == 2 ? 1.0 : tones == 1 ? 0.7 : 0.4;
    }
} // namespace

Breakdown scoreMotif (const std::vector<int>& intervals, const std::vector<int>& rhythm, int count, const std::vector<int>& pitches,
                      const KeyInfo* key)
{
    Breakdown b;
    b.pitchVariety = pitchVarietyOf (intervals, pitches);
    b.rhythmVariety = rhythmVarietyOf (rhythm);
    b.leaps = leapsOf (intervals);
    b.steps = stepsOf (intervals);
    b.repetition = repetitionOf (count);
    b.smallIntervals = smallIntervalsOf (intervals);
    b.keyFit = keyFitOf (pitches, key);
    const auto sum = 0.15 * b.pitchVariety + 0.15 * b.rhythmVariety + 0.2 * b.leaps + 0.1 * b.steps + 0.15 * b.repetition
                     + 0.15 * b.smallIntervals + 0.1 * b.keyFit;
    b.total = std::round (sum * 100.0) / 100.0;
    return b;
}

int toScore (const Breakdown& breakdown)
{
    // Rounds again because a two-decimal total isn't exact in binary: 0.57 * 100 lands just below
    // 57, and a bare cast would give 56.
    return (int) std::round (breakdown.total * 100.0);
}
} // namespace HookScorer
