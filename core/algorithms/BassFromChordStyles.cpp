// The seven bass styles of BassFromChordAlgorithm, group by group.
#include "core/algorithms/BassFromChordAlgorithm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

using MidiAlgorithms::NoteEvent;

namespace
{
constexpr int lowestBass = 28;  // E1
constexpr int highestBass = 60; // C4
// Stands for the previous note when a line is still empty, so the first root from
// chooseBassPitch() lands between 42 and 54.
constexpr int firstPreviousPitch = 48;

// Moves a pitch to the nearest bound, so the note name can change, whereas placeInBassRange()
// keeps it.
int clampToBass (int pitch)
{
    return std::clamp (pitch, lowestBass, highestBass);
}

// Octaves only, without reference to the previous note.
int placeInBassRange (int pitch)
{
    // The range is wider than an octave, so a pitch brought down by the first loop never falls
    // below the lower bound: 72 becomes 60, and 20 becomes 32.
    while (pitch > highestBass)
        pitch -= 12;
    while (pitch < lowestBass)
        pitch += 12;
    return pitch;
}

// Start and duration come in as 64-bit values so that callers can add and multiply without
// overflow; they are then held to the non-negative int range. Pitch and velocity are stored as
// given, so bounding them is the caller's task.
NoteEvent makeNote (int pitch, int64_t start, int64_t duration, int velocity, int channel)
{
    NoteEvent note;
    note.pitch = pitch;
    note.startTick = (int) std::clamp<int64_t> (start, 0, std::numeric_limits<int>::max());
    note.durationTicks = (int) std::clamp<int64_t> (duration, 0, std::numeric_limits<int>::max());
    note.velocity = velocity;
    note.channel = channel;
    return note;
}

int previousPitchOf (const BassFromChordAlgorithm::Notes& written)
{
    return written.empty() ? firstPreviousPitch : written.back().pitch;
}

// Root note style, with the duration of each group scaled (walking) or whole.
void addRootNote (BassFromChordAlgorithm::Notes& out, const BassFromChordAlgorithm::ChordGroup& group, int duration)
{
    // Used for velocity and channel only; the pitch comes from chooseBassPitch(), which estimates
    // the root again and moves it close to the last note written.
    const auto root = BassFromChordAlgorithm::estimateRootNote (group.notes);
    const auto pitch = BassFromChordAlgorithm::chooseBassPitch (group.notes, previousPitchOf (out));
    out.push_back (makeNote (pitch, group.startTick, duration, root.velocity, root.channel));
}
} // namespace

BassFromChordAlgorithm::Notes BassFromChordAlgorithm::extractRootNotes (const Groups& groups, const BassGenerationParams&)
{
    Notes out;
    for (const auto& group : groups)
        addRootNote (out, group, group.durationTicks);
    return out;
}

BassFromChordAlgorithm::Notes BassFromChordAlgorithm::createWalkingBass (const Groups& groups, const BassGenerationParams& params,
                                                                         MidiAlgorithms::RandomGenerator& random)
{
    Notes out;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const auto& group = groups[g];
        addRootNote (out, group, (int) ((double) group.durationTicks * params.density));

        // The last group has no following chord to lead into.
        if (! params.passingNotes || g + 1 >= groups.size())
            continue;

        const auto p = out.back().pitch;
        // Looks ahead to where the next root will land. The passing note lies between p and q, so
        // the next round, which measures from that note, still arrives at q. From 48 to 53 the
        // leap is 5 and the passing note is 49 or 50.
        const auto q = chooseBassPitch (groups[g + 1].notes, p);
        const auto leap = std::abs (q - p);
        if (leap < 3 || leap > 7)
            continue;

        // The root gives up its second half to the passing note, which takes the remainder so that
        // no tick is lost: 481 splits into 240 and 241.
        const auto half = group.durationTicks / 2;
        out.back().durationTicks = half;
        const int step = random.next() > 0.5 ? 2 : 1;
        const auto passing = clampToBass (q > p ? p + step : p - step);
        const auto root = estimateRootNote (group.notes);
        out.push_back (makeNote (passing, (int64_t) group.startTick + half, group.durationTicks - half, (int) (root.velocity * 0.8), root.channel));
    }
    return out;
}

BassFromChordAlgorithm::Notes BassFromChordAlgorithm::extractLowestNotes (const Groups& groups, const BassGenerationParams&)
{
    Notes out;
    for (const auto& group : groups)
    {
        if (group.notes.empty())
            continue;

        const auto lowest = *std::min_element (group.notes.begin(), group.notes.end(),
                                               [] (const NoteEvent& a, const NoteEvent& b) { return a.pitch < b.pitch; });
        const auto previous = previousPitchOf (out);
        // Follows the lowest note itself, not the estimated root, so an inversion keeps its bass.
        // A full octave either way is allowed before shifting, which leaves more of the original
        // contour than chooseBassPitch() does.
        auto pitch = lowest.pitch;
        while (pitch > previous + 12)
            pitch -= 12;
        while (pitch < previous - 12)
            pitch += 12;
        out.push_back (makeNote (clampToBass (pitch), group.startTick, group.durationTicks, lowest.velocity, lowest.channel));
    }
    return out;
}

BassFromChordAlgorithm::Notes BassFromChordAlgorithm::createRollingBass (const Groups& groups, const BassGenerationParams& params,
                                                                         MidiAlgorithms::RandomGenerator& random)
{
    const auto tpq = params.ticksPerQuarter;
    // At 480 ticks the step is 120 for sixteenths and 240 for eighths. The small-resolution cases
    // keep it at 1 or more, as it is a divisor below.
    const int step = params.patternType == BassPatternType::Rolling16 ? (tpq < 8 ? 1 : tpq / 4) : (tpq < 4 ? 1 : tpq / 2);

    Notes out;
    for (const auto& group : groups)
    {
        if (group.notes.empty())
            continue;

        const auto [lowIt, highIt] = std::minmax_element (group.notes.begin(), group.notes.end(),
                                                          [] (const NoteEvent& a, const NoteEvent& b) { return a.pitch < b.pitch; });
        auto low = lowIt->pitch;
        auto high = highIt->pitch;
        // Both notes shift together so their interval survives; only the low one has to fit the
        // bass range. 64 and 72 become 52 and 60, while 60 and 79 stay as they are.
        while (low > highestBass)
        {
            low -= 12;
            high -= 12;
        }
        while (low < lowestBass)
        {
            low += 12;
            high += 12;
        }
        high = std::clamp (high, 0, 127);

        const auto channel = estimateRootNote (group.notes).channel;
        const auto count = std::max (1, group.durationTicks / step);
        for (int i = 0; i < count; ++i)
        {
            // The first step of a group always plays and uses up no draw; each later one plays
            // with a chance of density.
            if (i > 0 && random.next() > params.density)
                continue;

            const auto velocity = random.nextInt (0, 10) + (i % 2 == 0 ? 95 : 70);
            const auto rest = (int64_t) group.durationTicks - (int64_t) i * step;
            // Ending one tick early separates a note from the next step: 119 ticks for a step of
            // 120. A group shorter than a step is held for its whole length, with at least one
            // tick.
            const auto duration = std::max<int64_t> (1, rest < step ? rest : step - 1);
            out.push_back (makeNote (i % 2 == 0 ? low : high, (int64_t) group.startTick + (int64_t) i * step, duration, velocity, channel));
        }
    }
    return out;
}

BassFromChordAlgorithm::Notes BassFromChordAlgorithm::createKorvanBass (const Groups& groups, const BassGenerationParams& params,
                                                                        MidiAlgorithms::RandomGenerator& random)
{
    static constexpr std::array<int, 4> accents { 110, 70, 90, 70 };

    const auto q = params.ticksPerQuarter < 2 ? 1 : params.ticksPerQuarter;
    const auto step = std::max (1, params.density >= 0.5 ? q / 4 : q / 2);
    const auto approach = q / 3 < 2 ? 1 : q / 3;
    const auto ghostOffset = std::max (1, q / 16);
    const auto gate = step - 1;
    // With 480 ticks and density 0.85 the step is 120, the gate 119, the approach 160 and this
    // limit 172, so the gate decides the length.
    const auto longest = (int) (((1.0 - params.density) * 3.0 + 1.0) * gate);

    Notes out;
    int previous = -1;
    for (const auto& group : groups)
    {
        if (group.notes.empty())
            continue;

        const auto root = estimateRootNote (group.notes);
        const auto pitch = placeInBassRange (root.pitch);

        // A leap of 6 or more is led into from a semitone away on the side it comes from: going
        // from 40 to 48 plays 47 first. The note starts before the group, perhaps before hits
        // already written, so the output is not strictly in start order. The first chord has no
        // previous pitch and gets no approach.
        if (previous > 0 && std::abs (pitch - previous) >= 6 && group.startTick > 0 && group.startTick >= approach)
        {
            const auto approachPitch = clampToBass (previous < pitch ? pitch - 1 : pitch + 1);
            out.push_back (makeNote (approachPitch, group.startTick - approach, approach, 70, root.channel));
        }

        const auto count = std::max (1, group.durationTicks / step);
        for (int k = 0; k < count; ++k)
        {
            if (k > 0 && random.next() > params.density)
                continue;

            const auto rest = (int64_t) group.durationTicks - (int64_t) k * step;
            // Leaves the end of the group free for an approach note. A 480-tick group at 480 ticks
            // per quarter can play at 0, 120 and 240, but at 360 only 120 ticks remain, fewer than
            // 160. A group shorter than the approach gets no hit at all.
            if (rest < approach)
                continue;

            const auto duration = (int) std::max<int64_t> (1, std::min<int64_t> ({ (int64_t) gate, rest, (int64_t) longest }));
            const auto jitter = (int) ((random.next() - 0.5) * 10.0);
            const auto velocity = std::clamp (accents[(size_t) k % 4] + jitter, 40, 127);
            const auto start = (int64_t) group.startTick + (int64_t) k * step;
            out.push_back (makeNote (pitch, start, duration, velocity, root.channel));

            // Adds a softer note an octave down that starts later and ends with the main one. The
            // limit of 40 keeps it at 28 or above, and the length test leaves it at least
            // ghostOffset ticks.
            if (pitch >= 40 && params.density >= 0.75 && duration - ghostOffset >= ghostOffset)
                out.push_back (makeNote (pitch - 12, start + ghostOffset, duration - ghostOffset,
                                         std::clamp ((int) (velocity * 0.5), 30, 100), root.channel));
        }
        // Kept apart from the output because its last note may be the octave-down one, which would
        // distort the next leap.
        previous = pitch;
    }
    return out;
}

BassFromChordAlgorithm::Notes BassFromChordAlgorithm::createArpeggioBass (const Groups& groups, const BassGenerationParams& params)
{
    static constexpr std::array<int, 5> intervals { 3, 4, 7, 10, 11 };
    const auto sixteenth = std::max (1, params.ticksPerQuarter / 4);

    Notes out;
    for (const auto& group : groups)
    {
        if (group.notes.empty())
            continue;

        const auto root = estimateRootNote (group.notes);
        const auto pitch = placeInBassRange (root.pitch);

        std::set<int> classes;
        for (const auto& note : group.notes)
            classes.insert (MidiAlgorithms::pitchClassOf (note.pitch));

        std::vector<int> tones { pitch };
        // Adds thirds, fifth and sevenths above the root, but only those the chord contains. Each
        // is folded into range on its own, so a tone may end up below the root: 55 plus 7 is 62,
        // which becomes 50.
        for (const auto interval : intervals)
            if (classes.count ((MidiAlgorithms::pitchClassOf (pitch) + interval) % 12) > 0)
                tones.push_back (placeInBassRange (pitch + interval));

        // Limited by the sixteenths that fit, the tones found and four. The notes then spread over
        // the whole group: three tones in 480 ticks start 160 apart and last 159.
        const auto n = std::min ({ std::max (1, group.durationTicks / sixteenth), (int) tones.size(), 4 });
        const auto spacing = group.durationTicks / n;
        const auto duration = spacing <= 2 ? 1 : spacing - 1;
        for (int i = 0; i < n; ++i)
            out.push_back (makeNote (tones[(size_t) i], (int64_t) group.startTick + (int64_t) i * std::max (1, spacing), duration,
                                     i == 0 ? 95 : 75, root.channel));
    }
    return out;
}

BassFromChordAlgorithm::Notes BassFromChordAlgorithm::createSyncopatedBass (const Groups& groups, const BassGenerationParams& params)
{
    const int64_t q = params.ticksPerQuarter < 2 ? 1 : params.ticksPerQuarter;
    // At 480 ticks these are 0, 720, 960 and 1680: beat one, the half after two, beat three and
    // the half after four. They must stay in rising order, since the loop below stops at the first
    // one past the end.
    const std::array<int64_t, 4> offsets { 0, q + q / 2, 2 * q, 7 * q / 2 };
    static constexpr std::array<int, 4> velocities { 105, 85, 95, 85 };
    const int64_t longest = q / 2 < 3 ? 1 : q / 2 - 1;

    Notes out;
    for (const auto& group : groups)
    {
        if (group.notes.empty() || group.durationTicks <= 0)
            continue;

        const auto root = estimateRootNote (group.notes);
        const auto pitch = placeInBassRange (root.pitch);
        const int64_t length = group.durationTicks;

        // Bars are counted from the start of the group, not from the bar lines of the file.
        for (int64_t bar = 0; bar < length; bar += 4 * q)
        {
            for (size_t hit = 0; hit < offsets.size(); ++hit)
            {
                const auto t = bar + offsets[hit];
                if (t >= length)
                    break;
                // The last hit is cut to end before the group does: in a 1000-tick group the hit
                // at 960 lasts 39 ticks instead of 239.
                const auto duration = std::max<int64_t> (1, std::min (length - t - 1, longest));
                out.push_back (makeNote (pitch, group.startTick + t, duration, velocities[hit], root.channel));
            }
        }
    }
    return out;
}
