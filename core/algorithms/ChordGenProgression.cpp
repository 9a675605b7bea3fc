/*
 * Picks one scale degree per slot by dynamic programming, balancing how well each chord fits the
 * melody against how well it follows the one before. ProgressionSearch::next() runs the search for
 * one variant, charging a penalty for degrees that earlier variants used in the same slot, and
 * retries with a larger penalty if the result repeats an earlier progression. Its usage counts and
 * history carry over between calls, so the order of the calls affects the results.
 */
#include "core/algorithms/ChordGenProgression.h"

#include "core/algorithms/ChordGenAlgorithm.h"
#include "core/model/NoteEvent.h"

#include <algorithm>

namespace ChordGen
{
namespace
{
constexpr std::array<double, 7> prior { 0.1, 0.02, 0.0, 0.08, 0.08, 0.06, -0.15 };
// Far below any real score, yet finite, so sums over thousands of slots stay well above the -1e20
// floor used in the search.
constexpr double notAllowed = -1e9;
// The penalty doubles on each retry: 0.3, 0.6, 1.2 and 2.4, which makes four attempts at most.
constexpr double firstPenalty = 0.3;
constexpr double lastPenalty = 2.4;

double bonus (int from, int to, bool slotHasMelody)
{
    // Staying on a chord is slightly discouraged under melody and rewarded in a slot without any.
    if (from == to)
        return slotHasMelody ? -0.05 : 0.15;
    switch (from * 7 + to)
    {
        case 0 * 7 + 3: // I -> IV
        case 0 * 7 + 4: // I -> V
        case 0 * 7 + 5: // I -> vi
            return 0.05;
        case 3 * 7 + 0: // IV -> I
        case 1 * 7 + 4: // ii -> V
        case 3 * 7 + 4: // IV -> V
        case 5 * 7 + 3: // vi -> IV
            return 0.1;
        case 4 * 7 + 0: // V -> I
            return 0.15;
        default:
            return 0.0;
    }
}

// Which degrees a slot admits: near the best fit, with a lower bar once earlier
// variants have used every good one here.
std::array<bool, 7> allowedDegrees (const Slot& slot, const std::array<double, 7>& fit, const std::array<int, 7>& used)
{
    std::array<bool, 7> allowed {};
    const auto best = *std::max_element (fit.begin(), fit.end());
    // Without melody, or with no chord fitting better than zero, fit says nothing useful and every
    // degree stays open.
    if (! slot.hasNotes || best <= 0.0)
    {
        allowed.fill (true);
        return allowed;
    }
    // With a best fit of 0.9, the bar is 0.72 while an unused degree reaches it, and 0.54 after
    // that. The best degree passes either way, so no slot is left without a choice.
    double factor = 0.6;
    for (size_t d = 0; d < 7; ++d)
        if (used[d] == 0 && fit[d] >= 0.8 * best)
            factor = 0.8;
    for (size_t d = 0; d < 7; ++d)
        allowed[d] = fit[d] >= factor * best;
    return allowed;
}
} // namespace

Chord chordFor (int degree, int keyRoot, bool minor, bool raiseLeadingTone, const juce::String& chordType)
{
    const auto& scale = ChordGenAlgorithm::scaleOf (minor);
    Chord chord;
    chord.degree = degree;
    chord.intervals = ChordGenAlgorithm::diatonicIntervals (degree, minor, raiseLeadingTone, chordType);
    chord.rootPitchClass = MidiAlgorithms::pitchClassOf (scale[(size_t) degree] + keyRoot);
    return chord;
}

// The share of melody weight on chord tones, less half the share a semitone above one; other notes
// only dilute the result. For C major with weight 480 on C and 240 on F, which rubs against E, it
// is (480 - 120) / 720 = 0.5.
double fitScore (const Slot& slot, const Chord& chord)
{
    double total = 0.0;
    for (const auto w : slot.weights)
        total += w;
    if (total <= 0.0)
        return 0.0;

    std::array<bool, 12> isTone {};
    for (const auto interval : chord.intervals)
        isTone[(size_t) MidiAlgorithms::pitchClassOf (chord.rootPitchClass + interval)] = true;

    double tone = 0.0, clash = 0.0;
    for (size_t p = 0; p < 12; ++p)
    {
        if (isTone[p])
            tone += slot.weights[p];
        else if (isTone[(p + 11) % 12]) // a semitone above a chord tone
            clash += slot.weights[p];
    }
    return (tone - 0.5 * clash) / total;
}

double score (const Slot& slot, const Chord& chord)
{
    return fitScore (slot, chord) + prior[(size_t) chord.degree];
}

// value[s][d] is the best total of any path ending on degree d in slot s, and back[s][d] the
// degree before it on that path. Comparing 7 x 7 transitions per slot covers all progressions
// without listing them.
Progression chooseProgression (const Context& context, const juce::String& chordType, int v, MidiAlgorithms::RandomGenerator& random,
                               const UsageCounts& usage, double penalty)
{
    const auto& slots = context.slots;
    if (slots.empty())
        return {};

    std::vector<std::array<double, 7>> value (slots.size());
    std::vector<std::array<int, 7>> back (slots.size());
    for (size_t s = 0; s < slots.size(); ++s)
    {
        std::array<Chord, 7> chords;
        std::array<double, 7> fit {};
        for (int d = 0; d < 7; ++d)
        {
            chords[(size_t) d] = chordFor (d, context.keyRoot, context.minor, slots[s].hasLeadingTone, chordType);
            fit[(size_t) d] = fitScore (slots[s], chords[(size_t) d]);
        }
        const auto allowed = allowedDegrees (slots[s], fit, usage[s]);

        for (size_t d = 0; d < 7; ++d)
        {
            // Drawn for every degree, allowed or not, so the stream does not depend on the filter.
            const auto noise = v == 0 ? 0.0 : (2.0 * random.next() - 1.0) * (0.08 + 0.02 * v);
            const auto local = allowed[d] ? usage[s][d] * -penalty + noise + score (slots[s], chords[d]) : notAllowed;

            if (s == 0)
            {
                // A small push towards opening on the tonic.
                value[s][d] = local + (d == 0 ? 0.1 : 0.0);
                back[s][d] = 0;
                continue;
            }
            auto best = std::max (-1e20, value[s - 1][0] + bonus (0, (int) d, slots[s].hasNotes));
            int from = 0;
            for (int p = 1; p < 7; ++p)
            {
                const auto candidate = value[s - 1][(size_t) p] + bonus (p, (int) d, slots[s].hasNotes);
                // Strictly greater, so the lowest degree wins a tie and variant 0 is repeatable.
                if (candidate > best)
                {
                    best = candidate;
                    from = p;
                }
            }
            value[s][d] = local + best;
            back[s][d] = from;
        }
    }

    Progression progression (slots.size());
    const auto& last = value.back();
    progression.back() = (int) (std::max_element (last.begin(), last.end()) - last.begin()); // the lowest on ties
    // Follows the back links from the last slot to the first.
    for (auto s = slots.size() - 1; s > 0; --s)
        progression[s - 1] = back[s][(size_t) progression[s]];
    return progression;
}

// One row of counts per slot, so the slots must be complete before the search is built.
ProgressionSearch::ProgressionSearch (const Context& searched)
    : context (searched), usage (searched.slots.size())
{
}

Progression ProgressionSearch::next (const juce::String& chordType, int v, MidiAlgorithms::RandomGenerator& random)
{
    auto penalty = firstPenalty;
    Progression progression;
    for (;;)
    {
        // Retries keep drawing from the same generator, so for variants after 0 the noise changes
        // along with the penalty.
        progression = chooseProgression (context, chordType, v, random, usage, penalty);
        if (std::find (history.begin(), history.end(), progression) == history.end())
            break;
        penalty *= 2.0;
        if (penalty > lastPenalty)
            break; // the fourth duplicate is taken
    }
    // Only the accepted progression is counted; rejected attempts leave no trace in usage.
    for (size_t s = 0; s < progression.size(); ++s)
        ++usage[s][(size_t) progression[s]];
    history.push_back (progression);
    return progression;
}
} // namespace ChordGen
