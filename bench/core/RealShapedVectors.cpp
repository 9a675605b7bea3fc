/*
 * Makes synthetic feature vectors of 58 slots, shaped like those of a mixed MIDI collection. For
 * each file a style is picked by weight, note steps, gaps and chords are drawn from it and reduced
 * to slots, and a last pass shifts the filled slots by hidden traits so that they vary together.
 * One random generator, started from the caller's seed, is passed by reference through all of
 * this. Adding, removing or moving a draw therefore changes every value drawn after it, and
 * benchmark figures from before and after no longer compare.
 */
#include "bench/core/RealShapedVectors.h"

#include "core/galaxy/SplitMix64.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace
{
// The table below fills this struct by position, so a field that is added or moved here needs the
// same change in all rows.
struct Style
{
    bool drums, bass, melody, chord;
    double tempo, tempoSpread;
    // Natural logarithm of the typical note count: 5.4 stands for about 221 notes.
    double logNotes;
    int minTracks, maxTracks;
    double repeatShare, stepScale;             // melody intervals
    // In the order of gapValues in oneFile. The weights are relative and need not add up to one.
    std::array<double, 6> beatWeights;         // onset gaps of 1/4, 1/3, 1/2, 1, 3/2, 2 beats
    double chordShare;                         // files of the style that have chords
    double minorShare, sharpness;              // pitch histogram
    double barEmphasis, offBeat, shortNotes, longNotes, singleVoice, drumShare, periodicity;
};

// Melodies, airs, chord parts, bass lines, drum loops, arrangements and unclassified files.
const std::array<Style, 12> styles {{
    { false, false, true, false, 112, 14, 5.4, 1, 2, 0.15, 1.6, { 0.1, 0.05, 0.6, 0.2, 0.03, 0.02 }, 0.1, 0.3, 1.6, 0.45, 0.05, 0.1, 0.05, 0.92, 0.0, 0.0 },
    { false, false, true, false, 118, 10, 5.2, 1, 2, 0.12, 1.8, { 0.05, 0.7, 0.1, 0.1, 0.03, 0.02 }, 0.1, 0.35, 1.5, 0.5, 0.08, 0.15, 0.04, 0.9, 0.0, 0.0 },
    { false, false, true, false, 72, 10, 4.4, 1, 1, 0.2, 1.4, { 0.0, 0.05, 0.25, 0.45, 0.15, 0.1 }, 0.05, 0.5, 1.8, 0.35, 0.03, 0.02, 0.25, 0.95, 0.0, 0.0 },
    { false, false, false, true, 100, 20, 5.0, 1, 3, 0.45, 3.0, { 0.0, 0.0, 0.1, 0.5, 0.1, 0.3 }, 0.95, 0.3, 1.1, 0.6, 0.02, 0.02, 0.5, 0.1, 0.0, 0.0 },
    { false, false, true, true, 105, 18, 6.0, 2, 4, 0.2, 2.0, { 0.05, 0.05, 0.45, 0.35, 0.05, 0.05 }, 0.85, 0.3, 1.3, 0.5, 0.05, 0.08, 0.2, 0.35, 0.0, 0.0 },
    { false, true, false, false, 110, 18, 5.0, 1, 1, 0.3, 4.5, { 0.1, 0.0, 0.55, 0.3, 0.03, 0.02 }, 0.05, 0.4, 1.2, 0.55, 0.1, 0.2, 0.1, 0.97, 0.0, 0.0 },
    { true, false, false, false, 122, 12, 5.6, 1, 1, 0.0, 0.0, { 0.6, 0.0, 0.35, 0.05, 0.0, 0.0 }, 0.0, 0.0, 0.0, 0.55, 0.2, 0.5, 0.0, 0.3, 1.0, 0.85 },
    { true, false, false, false, 96, 25, 5.9, 1, 1, 0.0, 0.0, { 0.7, 0.05, 0.2, 0.05, 0.0, 0.0 }, 0.0, 0.0, 0.0, 0.45, 0.3, 0.6, 0.0, 0.25, 1.0, 0.6 },
    { true, true, true, true, 115, 20, 7.2, 6, 14, 0.2, 2.5, { 0.3, 0.05, 0.4, 0.2, 0.03, 0.02 }, 0.7, 0.35, 1.2, 0.5, 0.15, 0.2, 0.1, 0.12, 0.65, 0.7 },
    { false, false, true, false, 125, 15, 5.8, 1, 2, 0.05, 3.5, { 0.75, 0.05, 0.15, 0.05, 0.0, 0.0 }, 0.3, 0.4, 1.3, 0.4, 0.02, 0.5, 0.01, 0.85, 0.0, 0.0 },
    { false, false, true, true, 80, 10, 5.5, 2, 4, 0.35, 1.5, { 0.0, 0.0, 0.15, 0.65, 0.1, 0.1 }, 0.9, 0.25, 1.7, 0.55, 0.02, 0.01, 0.3, 0.2, 0.0, 0.0 },
    { false, false, false, false, 120, 30, 5.5, 1, 8, 0.2, 3.0, { 0.2, 0.1, 0.3, 0.3, 0.05, 0.05 }, 0.4, 0.4, 1.0, 0.45, 0.1, 0.15, 0.15, 0.5, 0.1, 0.1 },
}};

// Key profiles (Krumhansl-Kessler) for the pitch histograms.
constexpr std::array<double, 12> majorProfile { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
// Index 0 is the key note, so the high value at index 3 is the minor third.
constexpr std::array<double, 12> minorProfile { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

// Common chord degrees: I, IV, V, vi, ii, iii, and the rest seldom.
constexpr std::array<double, 12> degreeWeights { 5, 0.1, 1.5, 0.2, 0.8, 3, 0.1, 4, 0.2, 2, 0.5, 0.3 };

// Holds the generator's state, so it is passed by reference; a copy would repeat the same numbers.
class Draw
{
public:
    explicit Draw (std::uint64_t seed) : random (seed) {}

    double unit() { return random.unit(); }
    double between (double low, double high) { return low + (high - low) * unit(); }
    // Both ends can come up: integer (4, 48) has 45 possible results. high must not be below low.
    int integer (int low, int high) { return low + (int) random.below ((std::uint64_t) (high - low + 1)); }
    bool chance (double p) { return unit() < p; }

    // Box-Muller: two uniform draws make one value with mean 0 and deviation 1. The floor of 1e-12
    // keeps the logarithm finite and limits the result to about 7.4 either way.
    double normal()
    {
        const double u = std::max (unit(), 1e-12);
        return std::sqrt (-2.0 * std::log (u)) * std::cos (6.283185307179586 * unit());
    }

    // Picks an index in proportion to its weight by subtracting weights until the pick falls below
    // zero. With { 1, 3, 4, 3, 1 } and a draw of 0.5 the pick starts at 6 and goes to 5, 2 and -2,
    // which gives index 2.
    template <size_t N>
    int weighted (const std::array<double, N>& weights)
    {
        double pick = unit() * std::accumulate (weights.begin(), weights.end(), 0.0);
        for (size_t i = 0; i < N; ++i)
            if ((pick -= weights[i]) < 0.0)
                return (int) i;
        // Reached when rounding leaves the pick at zero or just above after the last weight.
        return (int) N - 1;
    }

private:
    SplitMix64 random;
};

float clamp01 (double value)
{
    return (float) std::clamp (value, 0.0, 1.0);
}

struct Stats
{
    double mean = 0, deviation = 0, minimum = 0, maximum = 0;
};

// The deviation divides by the number of values, not by one less. An empty list gives zeros, which
// also keeps min_element from being dereferenced at the end.
Stats statsOf (const std::vector<double>& values)
{
    Stats s;
    if (values.empty())
        return s;
    s.mean = std::accumulate (values.begin(), values.end(), 0.0) / (double) values.size();
    for (const double v : values)
        s.deviation += (v - s.mean) * (v - s.mean);
    s.deviation = std::sqrt (s.deviation / (double) values.size());
    s.minimum = *std::min_element (values.begin(), values.end());
    s.maximum = *std::max_element (values.begin(), values.end());
    return s;
}

// An empty list counts as 0 instead of dividing by zero.
double fraction (const std::vector<double>& values, bool (*test) (double))
{
    return values.empty() ? 0.0 : (double) std::count_if (values.begin(), values.end(), test) / (double) values.size();
}

// Slots 0 to 7 describe melody steps, 8 to 15 onset gaps, 16 to 23 chords, 24 to 33 the file, 34
// to 45 the pitch histogram and 46 to 57 further content. A group that does not apply keeps its
// zeros, except where a neutral 0.5 is written.
std::vector<float> oneFile (const Style& style, Draw& draw)
{
    std::vector<float> v (58, 0.0f);
    // False only for styles that are drums and nothing else; a style with no flags at all counts
    // as pitched.
    const bool pitched = style.melody || style.bass || style.chord || ! style.drums;
    const int tempo = std::clamp ((int) std::lround (style.tempo + style.tempoSpread * draw.normal()), 40, 240);
    // One deviation of the draw changes the count by a factor of about 1.65. The minimum of two
    // notes guarantees at least one onset gap below.
    const int notes = std::max (2, (int) std::lround (std::exp (style.logNotes + 0.5 * draw.normal())));
    const int tracks = draw.integer (style.minTracks, style.maxTracks);
    constexpr std::array<double, 5> bars { 4, 8, 16, 32, 64 };
    const double duration = bars[(size_t) draw.weighted (std::array<double, 5> { 1, 3, 4, 3, 1 })] * (draw.chance (0.2) ? draw.between (0.8, 1.2) : 1.0);

    // Melody intervals (fingerprint): semitone steps of the top voice.
    std::vector<double> steps;
    // A step is a repeat or a jump up or down with equal chance. Jump sizes fall off exponentially
    // and stop at 12 semitones: a scale of 1.6 and a draw of 0.5 give 1.11, rounded up to 2.
    if (style.melody || style.bass)
        for (int i = 0; i < std::min (notes - 1, 400); ++i)
            steps.push_back (draw.chance (style.repeatShare) ? 0.0
                                                             : (draw.chance (0.5) ? 1.0 : -1.0)
                                                                   * std::min (12.0, std::ceil (style.stepScale * -std::log (std::max (draw.unit(), 1e-9)))));
    if (! steps.empty())
    {
        const auto s = statsOf (steps);
        // Maps -24 to 24 semitones onto 0 to 1, so no movement lands on 0.5 and a fall of 12 on
        // 0.25.
        v[0] = clamp01 ((s.mean + 24.0) / 48.0);
        v[1] = clamp01 (s.deviation / 12.0);
        v[2] = clamp01 ((s.minimum + 24.0) / 48.0);
        v[3] = clamp01 ((s.maximum + 24.0) / 48.0);
        v[4] = (float) fraction (steps, [] (double x) { return x > 0.0; });
        v[5] = (float) fraction (steps, [] (double x) { return x < 0.0; });
        v[6] = (float) fraction (steps, [] (double x) { return x == 0.0; });
        // The steps are whole numbers held as doubles, so comparing with zero is exact.
        v[7] = clamp01 ((double) steps.size() / 200.0);
    }

    // Onset gaps in beats (fingerprint).
    constexpr std::array<double, 6> gapValues { 0.25, 1.0 / 3.0, 0.5, 1.0, 1.5, 2.0 };
    std::vector<double> gaps;
    for (int i = 0; i < std::min (notes - 1, 400); ++i)
        gaps.push_back (gapValues[(size_t) draw.weighted (style.beatWeights)] * (draw.chance (0.1) ? draw.between (0.9, 1.1) : 1.0));
    const auto g = statsOf (gaps);
    v[8] = clamp01 (g.mean * 0.25);
    v[9] = clamp01 (g.deviation * 0.5);
    v[10] = clamp01 (g.minimum * 0.25);
    v[11] = clamp01 (g.maximum * 0.25);
    v[12] = (float) fraction (gaps, [] (double x) { return x < 0.5; });
    v[13] = (float) fraction (gaps, [] (double x) { return x > 1.0; });
    // Evenness of the rhythm: a mean of 0.5 with a deviation of 0.2 gives 0.6, and a deviation as
    // large as the mean or larger gives 0.
    v[14] = g.mean > 0.001 ? clamp01 (1.0 - g.deviation / g.mean) : 0.0f;
    v[15] = clamp01 ((double) gaps.size() / 200.0);

    // Chord degrees (fingerprint).
    if (draw.chance (style.chordShare))
    {
        const int chordCount = draw.integer (4, 48);
        std::vector<double> degrees;
        std::array<int, 12> occurrences {};
        for (int i = 0; i < chordCount; ++i)
        {
            const int degree = draw.weighted (degreeWeights);
            degrees.push_back (degree);
            ++occurrences[(size_t) degree];
        }
        const auto d = statsOf (degrees);
        // Sorted from most to least used, so the three slots filled below hold the shares of the
        // commonest degrees, whichever they are: 8 of 20 chords gives 0.4.
        std::sort (occurrences.begin(), occurrences.end(), std::greater<>());
        v[16] = clamp01 (d.mean / 11.0);
        v[17] = clamp01 (d.deviation / 6.0);
        v[18] = clamp01 ((double) std::count_if (occurrences.begin(), occurrences.end(), [] (int c) { return c > 0; }) / 12.0);
        v[20] = clamp01 (chordCount / 32.0);
        for (size_t i = 0; i < 3; ++i)
            v[21 + i] = (float) occurrences[i] / (float) chordCount;
    }

    // File info.
    v[24] = clamp01 (tempo / 200.0);
    v[25] = clamp01 (notes / 500.0);
    v[26] = clamp01 (tracks / 16.0);
    v[27] = clamp01 (duration / 32.0);
    v[28] = clamp01 (std::clamp ((int) std::lround (128 + 40 * draw.normal()), 0, 255) / 255.0);
    // Exact 0 or 1 flags; the trait shift in realShapedVectors passes over slots 30 to 33 to keep
    // them so.
    v[30] = style.drums ? 1.0f : 0.0f;
    v[31] = style.bass ? 1.0f : 0.0f;
    v[32] = style.melody ? 1.0f : 0.0f;
    v[33] = style.chord ? 1.0f : 0.0f;

    // A few files could not be read: no content slots.
    if (draw.chance (0.03))
        return v;

    // Files of drums alone leave slots 34 to 45 at zero.
    if (pitched && ! (style.drums && ! style.melody && draw.chance (0.85)))
    {
        const int key = draw.integer (0, 11);
        const auto& profile = draw.chance (style.minorShare) ? minorProfile : majorProfile;
        const double sharpness = std::max (style.sharpness, 0.5);
        std::array<double, 12> share {};
        // Rotates the profile to the key: pitch class 2 in key 9 reads entry 5, and the added 12
        // keeps the index from going negative. A higher sharpness widens the gap between strong
        // and weak notes. The noise is a factor, so each share stays positive and the total cannot
        // be zero.
        for (int c = 0; c < 12; ++c)
            share[(size_t) c] = std::pow (profile[(size_t) ((c - key + 12) % 12)], sharpness) * std::exp (0.35 * draw.normal());
        const double total = std::accumulate (share.begin(), share.end(), 0.0);
        for (size_t c = 0; c < 12; ++c)
            v[34 + c] = (float) (share[c] / total);
    }

    const double limited = std::clamp ((double) tempo, 80.0, 180.0);
    // Logarithmic tempo between the two limits: 80 gives 0, 120 gives 0.5 and 180 gives 1, as
    // 0.5849625 is log2 (1.5).
    v[46] = clamp01 ((std::log2 (limited / 120.0) + 0.5849625) / 1.169925);
    // Files with neither melody steps nor chords get the neutral 0.5 in the slots that depend on
    // this.
    const bool melodic = ! steps.empty() || style.chord;
    v[47] = melodic ? clamp01 (0.5 * std::log2 (1.0 + g.deviation / std::max (g.mean, 0.01))) : 0.5f;
    v[48] = clamp01 (style.barEmphasis + 0.08 * draw.normal());
    v[49] = clamp01 (style.offBeat + 0.05 * draw.normal());
    v[50] = melodic ? clamp01 (style.shortNotes + 0.06 * draw.normal()) : 0.5f;
    // A part of the slot before it, which must already be set, so it cannot be the larger of the
    // two here.
    v[51] = melodic ? clamp01 (v[50] * draw.between (0.5, 0.9)) : 0.5f;
    v[52] = melodic ? clamp01 (style.longNotes + 0.06 * draw.normal()) : 0.5f;
    v[53] = clamp01 (style.singleVoice + 0.05 * draw.normal());
    // The noise is added to the squared share before the root is taken. Styles without drums keep
    // an exact zero, which the trait shift then leaves alone.
    v[54] = style.drumShare > 0.0 ? clamp01 (std::sqrt (std::clamp (style.drumShare * style.drumShare + 0.05 * draw.normal(), 0.0, 1.0))) : 0.0f;
    v[55] = style.drumShare > 0.0 ? clamp01 (style.periodicity + 0.08 * draw.normal()) : 0.0f;
    v[56] = melodic ? clamp01 (std::min (24.0, 6.0 + 4.0 * draw.unit()) / std::max (notes, 1) * (style.chord ? 3.0 : 1.0)) : 0.5f;
    if (! steps.empty())
    {
        double sum = 0.0;
        for (const double s : steps)
            sum += std::abs (s);
        // The mean step size without its sign, as a part of an octave: 3 semitones give 0.25.
        v[57] = clamp01 (sum / (double) steps.size() / 12.0);
    }
    return v;
}
} // namespace

GalaxyLayoutEngine::VectorList quillo::bench::realShapedVectors (int count, std::uint64_t seed)
{
    Draw draw (seed);
    // Files of one style still differ, but their slots move together (they come from the
    // same note lists): a few hidden traits per file, each loading on every slot.
    constexpr int traits = 6;
    constexpr double traitSpread = 0.12, slotNoise = 0.02;
    // Drawn once, before any file, so that all files share the same link between traits and slots.
    std::array<std::array<double, traits>, 58> loading {};
    for (auto& slot : loading)
    {
        double norm = 0.0;
        for (auto& weight : slot)
        {
            weight = draw.normal();
            norm += weight * weight;
        }
        // Scales each slot's weights to length 1, so the summed shift has a deviation of about 1
        // in every slot, and traitSpread alone sets its strength.
        for (auto& weight : slot)
            weight /= std::sqrt (norm);
    }

    // Styles are unevenly common, as in a real collection.
    constexpr std::array<double, 12> styleShare { 18, 12, 6, 8, 10, 7, 9, 5, 12, 4, 4, 5 };
    GalaxyLayoutEngine::VectorList vectors;
    vectors.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        // The shares add up to 100, so they read as percentages, and they follow the order of the
        // styles table.
        auto vector = oneFile (styles[(size_t) draw.weighted (styleShare)], draw);
        std::array<double, traits> trait {};
        for (auto& value : trait)
            value = draw.normal();
        // A zero slot means the file has nothing there, so it must not pick up noise. The neutral
        // 0.5 slots do get shifted.
        for (size_t slot = 0; slot < vector.size(); ++slot)
            if (vector[slot] > 0.0f && (slot < 30 || slot > 33))
            {
                double shift = 0.0;
                for (int t = 0; t < traits; ++t)
                    shift += loading[slot][(size_t) t] * trait[(size_t) t];
                // The histogram slots move separately, so their sum is no longer exactly 1
                // afterwards.
                vector[slot] = clamp01 (vector[slot] + traitSpread * shift + slotNoise * draw.normal());
            }
        // File ids run from 1 to count in every list, whatever the seed.
        vectors.emplace_back (i + 1, std::move (vector));
    }
    return vectors;
}
