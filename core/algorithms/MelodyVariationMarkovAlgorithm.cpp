/*
 * Rewrites the pitches and velocities of a track by walking a transition table learned from that
 * same track, then thins the notes out. process draws the parameters of a variant, and
 * processVariant takes each track through buildTransitionTable, generateMarkovSequence and
 * applyDensityRule; a track that yields no table is passed on as it was. Key and phrase detection
 * steer the walk, while durations and, after the first note, start times come from the source. One
 * random generator is threaded through the steps and variants, so the number and order of draws
 * decide what a given seed produces.
 */
#include "core/algorithms/MelodyVariationMarkovAlgorithm.h"

#include "app/json/FiniteNumber.h"
#include "core/algorithms/TrackRewrite.h"
#include "core/algorithms/VariantSource.h"
#include "core/midi/MidiConverter.h"
#include "core/theory/MusicTheory.h"

#include "app/log/QuilloLog.h"
#include "core/theory/MusicTheoryTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

using MidiAlgorithms::NoteEvent;
using Markov = MelodyVariationMarkovAlgorithm;

namespace
{
const juce::String logPrefix ("MelodyVariationMarkov: ");

// Table keys and transitions must both use this clamp, or a chosen transition would not match the
// state it leads to.
int clampDelta (int delta)
{
    return std::clamp (delta, -64, 64);
}

// Upper limits are inclusive: at q = 480, durations up to 120 are class 0, up to 240 class 1, up
// to 480 class 2, and longer ones class 3.
uint8_t durationClassOf (int duration, int q)
{
    if (duration <= q / 4)
        return 0;
    if (duration <= q / 2)
        return 1;
    return duration <= q ? 2 : 3;
}

// Splits a bar of four quarters into eight slots. At q = 480, start 2640 lies 720 ticks into its
// bar of 1920, which is slot 3. The time signature is not consulted.
uint8_t barSlotOf (int start, int q)
{
    const auto bar = (int64_t) 4 * q;
    const auto r = (((int64_t) start % bar) + bar) % bar;
    return (uint8_t) std::clamp ((int) std::floor ((double) r / (double) bar * 8.0), 0, 7);
}

// The % operator keeps the sign of the dividend, so a negative value is shifted back into
// 0..modulus - 1: -1 modulo 1920 gives 1919.
int64_t positiveModulo (int64_t value, int64_t modulus)
{
    return ((value % modulus) + modulus) % modulus;
}

int thirdOf (const Markov::KeyInfo& key)
{
    return (key.root + (key.isMajor ? 4 : 3)) % 12;
}

// 1 for the tonic triad, 0.7 for other scale tones, 0.3 for the rest.
double degreeWeight (int pitch, const Markov::KeyInfo& key, double scaleTone)
{
    const auto pc = MidiAlgorithms::pitchClassOf (pitch);
    if (pc == key.root || pc == thirdOf (key) || pc == (key.root + 7) % 12)
        return 1.0;
    if (std::find (key.scalePitchClasses.begin(), key.scalePitchClasses.end(), pc) != key.scalePitchClasses.end())
        return scaleTone;
    return 0.3;
}

// The next note's start minus this one's; 0 for the track's last note.
int interOnsetAt (const Markov::Notes& notes, size_t i)
{
    return i + 1 < notes.size() ? notes[i + 1].startTick - notes[i].startTick : 0;
}

// The upper limit is applied here but no lower one: zero or a negative count passes through, and
// process answers it with an empty list.
int variantCountOf (const juce::var& params)
{
    if (auto* object = params.getDynamicObject(); object != nullptr && object->hasProperty ("count"))
        return std::min (quillo::json::wholeNumberOr (object->getProperty ("count"), 3), Markov::maxVariants);
    return 3;
}
} // namespace

// Each note except the last becomes a state whose transition describes the note after it. The
// transition carries the same five fields, computed the same way as that next note's own key, so
// the walk can look up transition.state() directly. A move into the last note has an inter-onset
// of 0.
Markov::TransitionTable Markov::buildTransitionTable (const Notes& notes, int q) const
{
    TransitionTable table;
    if (notes.size() < 2)
    {
        QuilloLog::write (logPrefix + "Not enough events to build transitions: " + juce::String ((int64_t) notes.size()));
        return table;
    }
    for (size_t i = 0; i + 1 < notes.size(); ++i)
    {
        const auto& note = notes[i];
        const auto& next = notes[i + 1];
        const MarkovState state { note.pitch, next.startTick - note.startTick, i == 0 ? 0 : clampDelta (note.velocity - notes[i - 1].velocity),
                                  durationClassOf (note.durationTicks, q), barSlotOf (note.startTick, q) };
        const Transition transition { next.pitch,
                                      interOnsetAt (notes, i + 1),
                                      clampDelta (next.velocity - note.velocity),
                                      durationClassOf (next.durationTicks, q),
                                      barSlotOf (next.startTick, q),
                                      1.0 };
        auto& list = table[state];
        // Repeated moves are counted in one entry, not listed twice. Counts of 1 and 3 under one
        // state become 0.25 and 0.75 in the loop below.
        const auto same = std::find_if (list.begin(), list.end(), [&] (const Transition& t) { return t.state() == transition.state(); });
        if (same != list.end())
            same->weight += 1.0;
        else
            list.push_back (transition);
    }
    for (auto& [state, list] : table)
    {
        double sum = 0.0;
        for (const auto& t : list)
            sum += t.weight;
        if (sum > 0.0)
            for (auto& t : list)
                t.weight /= sum;
    }
    return table;
}

// Scores each of the 24 major and natural minor keys by the share of total note duration that
// falls on its scale, and keeps the highest. Long notes therefore count for more than short ones.
// With no notes, or no duration at all, the answer is C major.
Markov::KeyInfo Markov::detectKey (const Notes& notes) const
{
    const auto& majorSteps = MidiAlgorithms::ScaleSteps::major;
    const auto& minorSteps = MidiAlgorithms::ScaleSteps::naturalMinor;

    double bins[12] = {};
    double total = 0.0;
    for (const auto& note : notes)
    {
        bins[MidiAlgorithms::pitchClassOf (note.pitch)] += note.durationTicks;
        total += note.durationTicks;
    }
    const auto empty = notes.empty() || total <= 0.0;
    if (! empty)
        for (auto& bin : bins)
            bin /= total;

    const auto scoreOf = [&] (int root, const std::array<int, 7>& steps)
    {
        double score = 0.0;
        for (const auto step : steps)
            score += bins[(root + step) % 12];
        return score;
    };
    // A tie between relative keys goes to the key profile's choice.
    const auto profileSays = [&] (int root, const char* mode)
    {
        const auto ks = MidiAlgorithms::MusicTheory::detectKeyKS (notes, 480);
        return ks.totalBeats > 0.0 && ks.root == root && ks.mode == mode;
    };

    // Starts below any possible score, so the first candidate is always taken, even when the bins
    // are all zero.
    double best = -1.0;
    bool isMajor = true;
    int root = 0;
    for (int i = 0; i < 12; ++i)
    {
        const auto major = scoreOf (i, majorSteps);
        // C major and A minor hold the same seven pitch classes, so their scores can tie. A
        // strictly better score wins outright; on a tie the earlier candidate stays unless the
        // profile names exactly this root and mode. The offset of 9 semitones restricts this to
        // relative pairs.
        if (major > best)
        {
            best = major;
            root = i;
            isMajor = true;
        }
        else if (! empty && major == best && ! isMajor && root == (i + 9) % 12 && profileSays (i, "Major"))
        {
            root = i;
            isMajor = true;
        }

        const auto minor = scoreOf (i, minorSteps);
        if (minor > best)
        {
            best = minor;
            root = i;
            isMajor = false;
        }
        else if (! empty && minor == best && isMajor && i == (root + 9) % 12 && profileSays (i, "Minor"))
        {
            root = i;
            isMajor = false;
        }
    }

    KeyInfo key;
    key.root = empty ? 0 : root;
    key.isMajor = empty || isMajor;
    for (const auto step : key.isMajor ? majorSteps : minorSteps)
        key.scalePitchClasses.push_back ((key.root + step) % 12);
    return key;
}

// One note may be added several times with different strengths; the search scores each entry
// separately. At q = 480 a point is a note ending less than 120 ticks after a bar line, lasting at
// least 960 ticks, followed by a gap of at least 240, or starting in the first quarter of a
// four-bar group. The last note always counts, with the top strength.
std::vector<Markov::PhrasePoint> Markov::detectPhrasePoints (const Notes& notes, int q) const
{
    std::vector<PhrasePoint> points;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        const auto end = (int64_t) note.startTick + note.durationTicks;
        if (end % ((int64_t) 4 * q) < q / 4)
            points.push_back ({ i, 0.7 });
        if (note.durationTicks >= 2 * (int64_t) q)
            points.push_back ({ i, 0.6 });
        if (i + 1 < notes.size() && notes[i + 1].startTick - end >= q / 2)
            points.push_back ({ i, 0.8 });
        if (note.startTick % ((int64_t) 16 * q) < q)
            points.push_back ({ i, 0.9 });
    }
    if (! notes.empty())
        points.push_back ({ notes.size() - 1, 1.0 });
    return points;
}

size_t Markov::findNearestPhrasePoint (const std::vector<PhrasePoint>& points, size_t target) const
{
    double bestScore = 0.0;
    int bestDistance = std::numeric_limits<int>::max();
    auto bestIndex = target;
    for (const auto& point : points)
    {
        const auto distance = (int) std::llabs ((int64_t) point.noteIndex - (int64_t) target);
        // Strength fades with distance: 1.0 at ten notes away scores 0.5 and loses to 0.6 at one
        // note away, which scores about 0.55.
        const auto score = point.strength / (distance * 0.1 + 1.0);
        if (score > bestScore)
        {
            bestIndex = point.noteIndex;
            bestDistance = distance;
            bestScore = score;
        }
    }
    // The winner counts only within 20% of the target, rounded down: for target 20 that is four
    // notes, for targets below 5 none. Otherwise, or with no points, the target comes back
    // unchanged.
    return bestDistance <= (int) ((double) target * 0.2) ? bestIndex : target;
}

// Strength sets how far the degree weight pulls the result below 1. At 0.5, a tone outside the
// scale gets 1 - 0.5 * 0.7 = 0.65, and a tonic triad tone keeps 1.
double Markov::getTonalWeight (int pitch, const KeyInfo& key, double tonalStrength) const
{
    if (tonalStrength <= 0.0)
        return 1.0;
    return 1.0 - tonalStrength * (1.0 - degreeWeight (pitch, key, 0.7));
}

// Returns a pitch class, not a playable pitch; the caller adds the octave. Draws up to 0.5 give
// the root, up to 0.75 the third, and the rest the fifth.
int Markov::getCadencePitch (const KeyInfo& key, MidiAlgorithms::RandomGenerator& random) const
{
    const auto r = random.next() * 1.0;
    if (r <= 0.5)
        return key.root;
    return r <= 0.75 ? thirdOf (key) : (key.root + 7) % 12;
}

// Needs at least one transition, since the fallback choice reads the first entry, and a
// temperature other than 0, since it is a divisor.
Markov::MarkovState Markov::chooseWeightedRandomWithTonality (const std::vector<Transition>& transitions, const std::vector<int>& recentPitches,
                                                              const KeyInfo& key, const MarkovParams& params,
                                                              MidiAlgorithms::RandomGenerator& random) const
{
    std::vector<std::pair<double, size_t>> weighted;
    weighted.reserve (transitions.size());
    double sum = 0.0;
    for (size_t i = 0; i < transitions.size(); ++i)
    {
        const auto& t = transitions[i];
        auto w = getTonalWeight (t.pitch, key, params.tonalStrength) * t.weight;
        // With a penalty of 1.2, a pitch found twice in the recent list has its weight divided by
        // 1.44. The exponent below then sharpens the differences for temperatures under 1 and
        // flattens them above 1.
        const auto repeats = std::count (recentPitches.begin(), recentPitches.end(), t.pitch);
        if (repeats > 0)
            w /= std::pow (params.repetitionPenalty, (double) repeats);
        w = std::pow (w, 1.0 / params.temperature);
        weighted.push_back ({ w, i });
        sum += w;
    }
    if (sum > 0.0)
        for (auto& entry : weighted)
            entry.first /= sum;
    // The cut-off below relies on this descending order: it keeps the shortest run of heaviest
    // entries that reaches topP. Shares of 0.6, 0.35 and 0.05 with topP 0.9 keep the first two. If
    // the sum never gets there, every entry stays.
    std::sort (weighted.begin(), weighted.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

    size_t kept = weighted.size();
    double accumulated = 0.0;
    for (size_t i = 0; i < weighted.size(); ++i)
    {
        accumulated += weighted[i].first;
        if (accumulated >= params.topP)
        {
            kept = i + 1;
            break;
        }
    }
    double keptSum = 0.0;
    for (size_t i = 0; i < kept; ++i)
        keptSum += weighted[i].first;

    // Scaling the draw by the kept sum shares out the weight of the dropped entries in proportion.
    // The heaviest entry is the default in case rounding leaves the running sum short of the
    // target.
    const auto target = random.next() * keptSum;
    accumulated = 0.0;
    auto chosen = weighted.front().second;
    for (size_t i = 0; i < kept; ++i)
    {
        accumulated += weighted[i].first;
        if (accumulated >= target)
        {
            chosen = weighted[i].second;
            break;
        }
    }
    return transitions[chosen].state();
}

Markov::Notes Markov::generateMarkovSequence (const Notes& notes, const TransitionTable& table, const MarkovParams& params, int q,
                                              MidiAlgorithms::RandomGenerator& random) const
{
    Notes output;
    if (notes.empty())
        return output;
    const auto n = notes.size();

    const auto key = detectKey (notes);
    const auto points = detectPhrasePoints (notes, q);

    // With 40 notes, a variation of 0.2 and u = 0.75, the length is 40 * 1.1 = 44. It may then
    // move to a nearby phrase point, and the final minimum with n brings it back to 40, so the
    // output can be shorter than the source but never longer.
    const auto u = random.next();
    auto length = (size_t) ((double) n * ((2.0 * u - 1.0) * params.lengthVariation + 1.0));
    length = std::max<size_t> (std::min (length, 2 * n), 3);
    if (! points.empty())
        length = findNearestPhrasePoint (points, length);
    const auto count = std::min (length, n);

    int minPitch = 127, maxPitch = 0;
    for (const auto& note : notes)
    {
        minPitch = std::min (minPitch, note.pitch);
        maxPitch = std::max (maxPitch, note.pitch);
    }
    const auto clampPitch = [&] (int pitch) { return std::clamp (pitch, minPitch, maxPitch); };
    // Octave near the middle of the source range, for cadence pitch classes: a range of 60 to 72
    // gives 12 * (132 / 24) = 60. The sum is clamped afterwards because it can still fall outside
    // the range.
    const auto octaveBase = 12 * ((minPitch + maxPitch) / 24);

    output.reserve (count);
    auto first = notes.front();
    first.startTick = 0;
    output.push_back (first);
    MarkovState state { notes[0].pitch, interOnsetAt (notes, 0), 0, durationClassOf (notes[0].durationTicks, q), 0 };
    std::vector<int> recent { notes[0].pitch };

    for (size_t i = 1; i < count; ++i)
    {
        const auto& source = notes[i];
        // Starting from the source note keeps its start and duration; the branches below replace
        // only pitch and velocity.
        auto emitted = source;
        const auto known = table.find (state);
        // An unknown state always sets jump, so the last branch can use known->second without a
        // check. In that case the random draw is skipped as well.
        const auto jump = known == table.end() || random.next() < params.randomness * 0.3;
        const MarkovState sourceTiming { 0, interOnsetAt (notes, i), 0, durationClassOf (source.durationTicks, q), barSlotOf (source.startTick, q) };

        // Each of the last three notes has its own chance of a cadence tone; the first note is
        // never replaced. Checking count first keeps the unsigned subtraction from wrapping.
        if (count >= 3 && i >= count - 3 && random.next() < 0.3)
        {
            emitted.pitch = clampPitch (getCadencePitch (key, random) + octaveBase);
            emitted.velocity = source.velocity;
            if (i + 1 < n)
            {
                state = sourceTiming;
                state.pitch = emitted.pitch;
            }
        }
        else if (jump)
        {
            const auto& picked = notes[(size_t) random.nextInt (0, (int) n - 1)];
            emitted.pitch = clampPitch (picked.pitch);
            emitted.velocity = std::clamp (picked.velocity, 1, 127);
            state = sourceTiming;
            state.pitch = picked.pitch;
        }
        else
        {
            const auto next = chooseWeightedRandomWithTonality (known->second, recent, key, params, random);
            emitted.pitch = clampPitch (next.pitch);
            // The delta is applied to the previous output note, so changes add up along the walk.
            // The lower limit is 1 because a MIDI note-on with velocity 0 means note-off.
            emitted.velocity = std::clamp (output.back().velocity + next.velocityDelta, 1, 127);
            state = next;
        }
        output.push_back (emitted);
        recent.push_back (emitted.pitch);
        // The repetition penalty looks back over at most 12 notes.
        if (recent.size() > 12)
            recent.erase (recent.begin());
    }
    return output;
}

// Only a spike is at risk: leaps of at least 8 semitones on both sides, in opposite directions. In
// 60, 70, 60 the middle note is dropped on about half the draws, while in 60, 70, 80 it stays.
// Leaps are measured on the input, not on what has been kept so far, and the two end notes always
// remain.
Markov::Notes Markov::applyMelodicContourFilter (const Notes& events, MidiAlgorithms::RandomGenerator& random) const
{
    if (events.size() <= 2)
        return events;
    Notes kept { events.front() };
    for (size_t i = 1; i + 1 < events.size(); ++i)
    {
        const auto d1 = events[i].pitch - events[i - 1].pitch;
        const auto d2 = events[i + 1].pitch - events[i].pitch;
        const auto smooth = std::abs (d1) < 8 || std::abs (d2) < 8 || (d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0);
        if (smooth || random.next() < 0.5)
            kept.push_back (events[i]);
    }
    kept.push_back (events.back());
    return kept;
}

// The weight sets the chance of survival: at strength 0.5 a tone outside the scale gets 0.65,
// another scale tone 0.9 and a tonic triad tone 1.0.
Markov::Notes Markov::applyHarmonicImportanceFilter (const Notes& events, const KeyInfo& key, double strength,
                                                     MidiAlgorithms::RandomGenerator& random) const
{
    if (strength <= 0.0)
        return events;
    Notes kept;
    for (const auto& event : events)
        if (1.0 - strength * (1.0 - degreeWeight (event.pitch, key, 0.8)) > random.next())
            kept.push_back (event);
    return kept;
}

Markov::Notes Markov::applyEventFilter (const Notes& events, double strength, const juce::String& filterType, int q,
                                        MidiAlgorithms::RandomGenerator& random) const
{
    if (events.empty())
        return {};
    if (filterType == "melodic-contour")
    {
        auto kept = applyMelodicContourFilter (events, random);
        // The contour filter itself ignores strength; only values above 0.5 add a random thinning.
        // At 0.75 a note needs a draw above 0.5 to stay.
        if (strength <= 0.5)
            return kept;
        Notes thinned;
        for (const auto& event : kept)
            if (random.next() > (strength - 0.5) * 2.0)
                thinned.push_back (event);
        return thinned;
    }
    if (filterType == "harmonic-importance")
        return applyHarmonicImportanceFilter (events, detectKey (events), strength, random);

    // A filter type that matches no branch keeps every note. averageVelocity and starts are
    // declared out here because the lambdas hold references to them and run after their branch has
    // ended.
    std::function<bool (const NoteEvent&, double)> passes = [] (const NoteEvent&, double) { return true; };
    double averageVelocity = 0.0;
    std::vector<int64_t> starts;
    if (filterType == "random")
        passes = [strength] (const NoteEvent&, double u) { return u > strength; };
    else if (filterType == "weak-velocity")
    {
        for (const auto& event : events)
            averageVelocity += event.velocity;
        averageVelocity /= (double) events.size();
        // Notes at or above the average share the best chance, 1 - strength. With an average of 80
        // and strength 0.4, a note of velocity 40 stays with a chance of 0.5 * 0.6 = 0.3.
        passes = [&] (const NoteEvent& event, double u) { return std::min (event.velocity / averageVelocity, 1.0) * (1.0 - strength) > u; };
    }
    else if (filterType == "offbeat")
        passes = [&] (const NoteEvent& event, double u)
        {
            // Quarters are numbered 0 to 3 within a four-quarter bar. Notes in quarters 1 and 3
            // are dropped when the draw is at most 0.7 * strength, those in 0 and 2 at 0.3 *
            // strength.
            const auto quarter = positiveModulo (event.startTick, (int64_t) 4 * q) / q;
            return u > (quarter % 2 == 1 ? 0.7 : 0.3) * strength;
        };
    else if (filterType == "density-based")
    {
        // Neighbours within a quarter note, counted on sorted starts rather than pair by pair.
        for (const auto& event : events)
            starts.push_back (event.startTick);
        std::sort (starts.begin(), starts.end());
        passes = [&] (const NoteEvent& event, double u)
        {
            // The two bounds leave out notes exactly a quarter away, and the -1 removes the note
            // itself. Two neighbours give a drop limit of 0.75 * strength; four or more reach the
            // full strength.
            const auto from = std::upper_bound (starts.begin(), starts.end(), (int64_t) event.startTick - q);
            const auto to = std::lower_bound (starts.begin(), starts.end(), (int64_t) event.startTick + q);
            const auto neighbours = (double) (to - from - 1);
            return u > (std::min (0.25 * neighbours, 1.0) * 0.5 + 0.5) * strength;
        };
    }

    Notes kept;
    for (const auto& event : events)
        if (passes (event, random.next()))
            kept.push_back (event);
    return kept;
}

// A non-empty sequence never comes back empty, because each replacement is checked first. A filter
// strength of 0 or less returns the sequence untouched.
Markov::Notes Markov::applyDensityRule (const Notes& sequence, const MarkovParams& params, int q, MidiAlgorithms::RandomGenerator& random) const
{
    auto result = sequence;
    if (params.filterStrength <= 0.0)
        return result;

    const auto minimum = 0.4 * (double) sequence.size();
    auto strength = params.filterStrength;
    Notes filtered;
    // Each attempt filters the full sequence again, not the previous attempt's remains. From 0.9
    // the strengths run 0.9, 0.63, 0.441, 0.309 and 0.216. The first result with at least 40% of
    // the notes ends the loop, as does a strength below 0.1.
    for (int attempt = 0; attempt < 5; ++attempt, strength *= 0.7)
    {
        filtered = applyEventFilter (sequence, strength, params.filterType, q, random);
        if ((double) filtered.size() >= minimum || strength < 0.1)
        {
            if (! filtered.empty())
                result = filtered;
            break;
        }
    }
    // After five sparse attempts result is still the whole sequence, so this last pass at 0.2
    // starts from it. Its output is used only if at least 30% of the notes remain.
    if ((double) filtered.size() < minimum)
    {
        QuilloLog::write (logPrefix + "Could not achieve minimum density, using lighter filter");
        auto lighter = applyEventFilter (result, 0.2, params.filterType, q, random);
        if (! lighter.empty() && (double) lighter.size() >= 0.3 * (double) result.size())
            result = std::move (lighter);
    }
    return result;
}

BaseAlgorithm::Result Markov::processVariant (const juce::File& source, const juce::File& outputFolder, const MarkovParams& params,
                                              const juce::String& label, MidiAlgorithms::RandomGenerator& random) const
{
    Result result;
    result.variantLabel = label;

    juce::MidiFile input;
    // On a failed load the error text travels back in the result and no output file is written.
    if (! VariantSource::load (source, input, result.error, true))
        return result;

    const int q = (int16_t) input.getTimeFormat();
    auto output = VariantSource::emptyCopy (input);
    TrackRewrite::rewriteTracks (input, output, q, [&] (int t, const juce::MidiMessageSequence& track, MidiAlgorithms::MidiPattern pattern)
    {
        if (pattern.notes.empty())
            return track;
        const auto table = buildTransitionTable (pattern.notes, q);
        if (table.empty())
        {
            QuilloLog::write (logPrefix + "No transitions built for track " + juce::String (t) + ", using original");
            return track;
        }
        pattern.notes = applyDensityRule (generateMarkovSequence (pattern.notes, table, params, q, random), params, q, random);

        auto varied = MidiAlgorithms::MidiConverter::toJuce (pattern);
        // Key signatures are copied from the source track. The sort has to come before the
        // pairing, which looks for each note-off after its note-on.
        for (const auto* holder : track)
            if (holder->message.isKeySignatureMetaEvent())
                varied.addEvent (holder->message);
        varied.sort();
        varied.updateMatchedPairs();
        return varied;
    });

    TrackRewrite::write (output, createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, {}), result);
    return result;
}

std::vector<BaseAlgorithm::Result> Markov::process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters)
{
    std::vector<Result> results;
    const auto count = variantCountOf (parameters.params);
    if (count <= 0)
        return results;

    // Seed 0 asks for a time-based seed. The generator is created once, outside the loop, so each
    // variant continues the random stream where the previous one stopped.
    MidiAlgorithms::RandomGenerator random (parameters.seed != 0 ? parameters.seed
                                                                 : MidiAlgorithms::makeTimeSeed (source.getFullPathName(), getFileTag()));
    for (int i = 1; i <= count; ++i)
    {
        // Randomness, filter type and filter strength keep their generated values; the fields
        // below are overwritten, with tonal strength from 0 to 0.7 and length variation from 0.1
        // to 0.25.
        auto params = random.generateMarkovParams();
        params.temperature = 0.9;
        params.topP = 0.9;
        params.repetitionPenalty = 1.2;
        params.tonalStrength = random.next() * 0.7;
        params.lengthVariation = random.next() * 0.15 + 0.1;
        results.push_back (processVariant (source, outputFolder, params, "v" + juce::String (i) + "_" + params.filterType, random));
    }
    return results;
}
