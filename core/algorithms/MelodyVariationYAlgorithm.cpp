/*
 * Rewrites the notes of MIDI files by weighted random choice, once for each requested strength.
 * process() picks the seed and count, then processVariant() reloads the source and hands each
 * non-drum track to analyzePattern(), whose result steers chooseGenerator() and the generator it
 * names. The generators change pitch, velocity and, on one path, channel; none writes a start or
 * duration, though the contour path can drop notes. One random generator runs through all variants
 * and tracks of a call, so the order and number of draws are part of the output: adding, removing
 * or moving a draw changes everything after it for a given seed.
 */
#include "core/algorithms/MelodyVariationYAlgorithm.h"

#include "app/json/FiniteNumber.h"
#include "core/algorithms/TrackRewrite.h"
#include "core/algorithms/VariantSource.h"
#include "core/chords/ChordDetector.h"
#include "core/midi/MidiConverter.h"
#include "core/theory/MusicTheory.h"
#include "core/theory/MusicTheoryTables.h"
#include "core/theory/SnapToNearestPitchClass.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

using MidiAlgorithms::NoteEvent;
using MidiAlgorithms::RandomGenerator;
using VariationY = MelodyVariationYAlgorithm;
using Notes = VariationY::Notes;

namespace
{
// Used by the contour-aware chord generator, which snaps to major steps on the key root; the
// melodic generators use the scale that the analysis found.
const std::vector<int> majorScale = MidiAlgorithms::ScaleSteps::asList (MidiAlgorithms::ScaleSteps::major);

// Rounds towards zero, so offsets drawn around 0 stay symmetric: 13.5 gives 13 and -13.5 gives
// -13, where rounding down would give -14.
int truncated (double value)
{
    return (int) std::trunc (value);
}

// The lower limit is 1 by default because MIDI reads a note-on with velocity 0 as a note-off. The
// chord generator passes 40 instead.
int clampVelocity (int velocity, int low = 1)
{
    return std::clamp (velocity, low, 127);
}

// Gives 0 to modulus - 1 for negative values too: -1 with modulus 7 gives 6, where % alone gives
// -1. The modulus must be positive.
int64_t floorModulo (int64_t value, int64_t modulus)
{
    return ((value % modulus) + modulus) % modulus;
}

// Notes grouped by a key of their start, groups ascending, each in list order.
template <typename KeyOf>
std::map<int64_t, std::vector<size_t>> groupIndices (const Notes& notes, KeyOf keyOf)
{
    // Holds indices, not notes, so a caller can change pitches and velocities in its own list
    // while walking the groups. Adding, removing or reordering notes would make the indices stale.
    std::map<int64_t, std::vector<size_t>> groups;
    for (size_t i = 0; i < notes.size(); ++i)
        groups[keyOf (notes[i])].push_back (i);
    return groups;
}

// Starts must match to the tick; notes one tick apart land in different groups.
std::map<int64_t, std::vector<size_t>> groupByStart (const Notes& notes)
{
    return groupIndices (notes, [] (const NoteEvent& note) { return (int64_t) note.startTick; });
}

// Stable, so notes that share a start keep their list order and a given seed gives the same list
// again.
void sortByStart (Notes& notes)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });
}

// Returns a reference into the shared scale table, not a copy. An unknown scale name is treated as
// "Major", which must therefore stay in the table.
const std::vector<int>& scaleOf (const VariationY::AnalysisResult& analysis)
{
    const auto found = MidiAlgorithms::SCALE_INTERVALS.find (analysis.scaleName);
    return found != MidiAlgorithms::SCALE_INTERVALS.end() ? found->second : MidiAlgorithms::SCALE_INTERVALS.at ("Major");
}

// The set removes duplicates and sorts, so front() is the smallest pitch class number;
// analyzeChordType() and filterDissonantNotes() take that as the root.
std::vector<int> distinctPitchClasses (const Notes& notes)
{
    std::set<int> classes;
    for (const auto& note : notes)
        classes.insert (MidiAlgorithms::pitchClassOf (note.pitch));
    return { classes.begin(), classes.end() };
}

// An octave up or down, by a second draw, within the chord range.
int octaveMoved (int pitch, RandomGenerator& random)
{
    return std::clamp (random.next() < 0.5 ? pitch + 12 : pitch - 12, 24, 108);
}

int variantCountOf (const juce::var& params)
{
    // Without a "count" property the answer is 3, which is also the fallback for a value that is
    // no usable number. Others are held to the range, so 0 becomes 1 and 20 becomes 8.
    if (auto* object = params.getDynamicObject(); object != nullptr && object->hasProperty ("count"))
        return std::clamp (quillo::json::wholeNumberOr (object->getProperty ("count"), 3), 1, VariationY::maxVariants);
    return 3;
}
} // namespace

double VariationY::strengthOf (int index, int count)
{
    // The index counts from 0: a count of 3 gives 0.3, 0.6 and 0.9. A count of 1 needs its own
    // case, since count - 1 would be a zero divisor.
    return count == 1 ? 0.6 : 0.3 + (index * 0.6) / (count - 1);
}

juce::String VariationY::strengthNameOf (double strength)
{
    // chooseGenerator() and developMelody() compare these exact names, so a renamed one must
    // change there too. With 8 variants the strengths give two subtle, four moderate and two
    // strong. The chord generators use their own numeric limits, 0.34 and 0.67, so 0.386 is
    // "subtle" here but in the middle tier there.
    if (strength < 0.45)
        return "subtle";
    return strength < 0.75 ? "moderate" : "strong";
}

// ---- analysis

VariationY::ChordDetection VariationY::detectChordsInNotes (const Notes& notes, int ticksPerQuarter) const
{
    // Puts each note in exactly one of the two lists, first by the chord detector's segments and,
    // if those give nothing, by counting notes that start almost together.
    ChordDetection detection;
    if (notes.empty())
        return detection;

    if (MidiAlgorithms::ChordDetector::isChordProgression (notes, ticksPerQuarter).first)
    {
        const auto segments = MidiAlgorithms::ChordDetector::detect (notes, ticksPerQuarter, 0, 4);
        if (! segments.empty())
        {
            for (const auto& note : notes)
            {
                // A note counts as chordal by its start alone. The range is half open, so a note
                // starting right on a segment's end belongs to the next segment, if there is one.
                const auto inChord = std::any_of (segments.begin(), segments.end(), [&] (const auto& segment)
                                                  { return segment.notes.size() >= 2 && segment.startTick <= note.startTick && note.startTick < segment.endTick; });
                (inChord ? detection.chordNotes : detection.melodyNotes).push_back (note);
            }
            detection.hasChords = ! detection.chordNotes.empty();
            // Content type 0 can't come from this branch: a progression is chordal when no melody
            // note is left over and mixed otherwise.
            detection.contentType = detection.melodyNotes.empty() ? 1 : 2;
            return detection;
        }
    }

    // Starts are rounded down to a fortieth of a quarter to absorb loose timing: at 480 ticks the
    // grid is 12, so starts 0 and 11 share a group while 12 opens the next. The minimum of 1
    // avoids a zero modulus at resolutions below 40.
    const auto grid = (int64_t) std::max (1, ticksPerQuarter / 40);
    const auto groups = groupIndices (notes, [grid] (const NoteEvent& note) { return note.startTick - floorModulo (note.startTick, grid); });
    int chordGroups = 0;
    for (const auto& [key, members] : groups)
    {
        auto& target = members.size() >= 2 ? detection.chordNotes : detection.melodyNotes;
        chordGroups += members.size() >= 2 ? 1 : 0;
        for (const auto index : members)
            target.push_back (notes[index]);
    }
    detection.hasChords = chordGroups > 0;
    // The ratio counts groups, not notes: 8 chords in 10 groups is chordal, 5 is mixed and 2 is
    // melodic. In that last case hasChords is still true, but the type makes the generators treat
    // the whole list as melody. The divisor isn't zero, as the note list isn't empty here.
    const auto ratio = (double) chordGroups / (double) groups.size();
    detection.contentType = ratio > 0.7 ? 1 : (ratio > 0.3 ? 2 : 0);
    return detection;
}

std::pair<juce::String, int> VariationY::detectScaleAndKey (const Notes& notes) const
{
    // Also the answer when the notes have no length to weigh.
    const std::pair<juce::String, int> fallback { "Major", 0 };
    if (notes.empty())
        return fallback;

    // Weighs pitch classes by sounding time, not by number of notes, so a long note counts for
    // more than a passing one.
    double durations[12] = {};
    double total = 0.0;
    for (const auto& note : notes)
    {
        durations[MidiAlgorithms::pitchClassOf (note.pitch)] += note.durationTicks;
        total += note.durationTicks;
    }
    if (total < 1.0)
        return fallback;

    // This key estimate doesn't compete on score; it only settles ties between scales that cover
    // the notes equally well.
    const auto reference = MidiAlgorithms::MusicTheory::detectKeyKS (notes, 480);
    const auto first = MidiAlgorithms::pitchClassOf (notes.front().pitch);
    const auto last = MidiAlgorithms::pitchClassOf (notes.back().pitch);
    const auto matchesReference = [&] (int root, const juce::String& name) { return root == reference.root && name == reference.mode; };
    const auto bonus = [&] (int root) { return (root == first ? 1 : 0) + (root == last ? 1 : 0); };
    // Ties are common, since C major and A minor share the same notes. The reference key wins
    // first, then the root that sounds longer, then the root that is also the first or last note.
    // If all are equal, the candidate tried earlier stays.
    const auto winsTie = [&] (int root, const juce::String& name, int bestRoot, const juce::String& bestName)
    {
        const auto candidateMatches = matchesReference (root, name);
        if (candidateMatches != matchesReference (bestRoot, bestName))
            return candidateMatches;
        if (durations[root] != durations[bestRoot])
            return durations[root] > durations[bestRoot];
        return bonus (root) > bonus (bestRoot);
    };

    auto best = fallback;
    double bestScore = 0.0;
    for (int root = 0; root < 12; ++root)
        for (const auto& [name, intervals] : MidiAlgorithms::SCALE_INTERVALS)
        {
            // Sums the time of the pitch classes that lie in the scale. Adding 12 keeps the
            // distance from the root non-negative: pitch class 2 over root 9 gives 5.
            double covered = 0.0;
            for (int pc = 0; pc < 12; ++pc)
                if (durations[pc] > 0.0 && std::find (intervals.begin(), intervals.end(), (pc - root + 12) % 12) != intervals.end())
                    covered += durations[pc];
            const auto score = covered / total;
            // The exact comparison works because the sums are whole ticks, which a double holds
            // exactly, so equal coverage gives equal scores.
            if (score > bestScore || (score == bestScore && winsTie (root, name, best.second, best.first)))
            {
                best = { name, root };
                bestScore = score;
            }
        }
    return best;
}

std::vector<VariationY::ChordInfo> VariationY::analyzeHarmonicProgression (const Notes& notes, int ticksPerQuarter) const
{
    std::vector<ChordInfo> chords;
    // Two quarters form one window: at 480 ticks, starts 0 to 959 share key 0. Whatever starts
    // within a window is read as one chord, and windows with a single note are skipped.
    const auto window = (int64_t) 2 * ticksPerQuarter;
    for (const auto& [key, members] : groupIndices (notes, [window] (const NoteEvent& note) { return note.startTick - floorModulo (note.startTick, window); }))
    {
        if (members.size() < 2)
            continue;
        std::vector<int> pitches;
        int longest = 0;
        for (const auto index : members)
        {
            pitches.push_back (notes[index].pitch);
            longest = std::max (longest, notes[index].durationTicks);
        }
        std::sort (pitches.begin(), pitches.end());
        std::set<int> intervals;
        // Distances are measured from the lowest pitch and folded into one octave, so 60, 64, 79
        // gives 0, 4, 7.
        for (const auto pitch : pitches)
            intervals.insert ((pitch - pitches.front()) % 12);
        const auto has = [&] (int a, int b) { return intervals.count (a) > 0 && intervals.count (b) > 0; };

        ChordInfo chord;
        chord.root = MidiAlgorithms::pitchClassOf (pitches.front());
        // The first matching pair decides, so a group holding both thirds and a fifth is "Minor".
        // A group matching none of the pairs is "Major".
        chord.quality = has (3, 7) ? "Minor" : has (4, 7) ? "Major" : has (3, 6) ? "Diminished" : "Major";
        chord.startBeat = (int) (key / ticksPerQuarter);
        // Whole beats, rounded down: a chord of 479 ticks at 480 per quarter has length 0. These
        // lengths decide later whether the chords count as short or sustained.
        chord.lengthBeats = longest / ticksPerQuarter;
        chords.push_back (chord);
    }
    return chords;
}

std::pair<int, int> VariationY::analyzeMelodicContour (const Notes& notes) const
{
    // List order is taken as time order here, since the first, middle and last notes are picked by
    // position. Fewer than two notes count as level.
    if (notes.size() < 2)
        return { 4, 0 };
    const auto first = notes.front().pitch;
    const auto last = notes.back().pitch;
    const auto middle = notes[notes.size() / 2].pitch;
    const auto [low, high] = std::minmax_element (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a.pitch < b.pitch; });
    const auto range = high->pitch - low->pitch;
    // The ends are compared before the middle, so 60, 72, 65 is rising, not an arch. From 60, a
    // last note of 64 counts as rising and 63 doesn't. 60, 67, 62 passes both end tests and is an
    // arch.
    if (last > first + 3)
        return { 0, range };
    if (last < first - 3)
        return { 1, range };
    if (middle > first + 2 && middle > last + 2)
        return { 2, range };
    if (middle < last - 2 && middle < first - 2)
        return { 3, range };
    return { 4, range };
}

VariationY::ChordAnalysis VariationY::analyzeChordType (const Notes& notes) const
{
    ChordAnalysis analysis;
    analysis.noteCount = (int) notes.size();
    const auto classes = distinctPitchClasses (notes);
    if (classes.empty())
        return analysis;
    // The smallest pitch class number becomes the root, whatever the bass note is: 64, 67, 72 has
    // classes 0, 4, 7 and gives root 0 with intervals 4 and 7, so "Major".
    analysis.root = classes.front();
    for (size_t i = 1; i < classes.size(); ++i)
        analysis.intervals.push_back (classes[i] - analysis.root);

    const auto& iv = analysis.intervals;
    // Compares lengths as well as values, so a partial match doesn't count.
    const auto is = [&] (std::initializer_list<int> expected) { return std::equal (iv.begin(), iv.end(), expected.begin(), expected.end()); };
    if (classes.size() == 3)
    {
        analysis.kind = 0;
        analysis.name = is ({ 4, 7 }) ? "Major" : is ({ 3, 7 }) ? "Minor" : is ({ 3, 6 }) ? "Diminished" : is ({ 4, 8 }) ? "Augmented" : "Unknown";
    }
    else if (classes.size() == 4)
    {
        analysis.kind = 1;
        analysis.name = is ({ 4, 7, 11 }) ? "Major7"
                        : is ({ 3, 7, 10 }) ? "Minor7"
                        : is ({ 4, 7, 10 }) ? "Dominant7"
                        : is ({ 3, 6, 10 }) ? "Min7b5"
                        : is ({ 3, 6, 9 }) ? "Dim7"
                                            : "7th";
    }
    else if (classes.size() >= 5)
    {
        analysis.kind = 2;
        analysis.name = "Complex";
    }
    // With one or two pitch classes the kind stays 3 and the name empty, which keeps such groups
    // out of the triad inversions.
    return analysis;
}

VariationY::AnalysisResult VariationY::analyzePattern (const MidiAlgorithms::MidiPattern& pattern) const
{
    AnalysisResult analysis;
    auto detection = detectChordsInNotes (pattern.notes, pattern.ticksPerQuarter);
    analysis.hasChords = detection.hasChords;
    analysis.contentType = detection.contentType;
    // The lists are moved out, so detection must not be read for notes after this.
    analysis.melodyNotes = std::move (detection.melodyNotes);
    analysis.chordNotes = std::move (detection.chordNotes);

    // Uses all notes, chord tones included, so melody and chords share one key.
    std::tie (analysis.scaleName, analysis.keyRoot) = detectScaleAndKey (pattern.notes);

    if (analysis.hasChords)
    {
        // Reads the chord notes stored above, so it has to come after the move.
        analysis.chords = analyzeHarmonicProgression (analysis.chordNotes, pattern.ticksPerQuarter);
        if (! analysis.chords.empty())
        {
            double beats = 0.0;
            for (const auto& chord : analysis.chords)
                beats += chord.lengthBeats;
            analysis.averageChordBeats = beats / (double) analysis.chords.size();
            // With at least one chord found, exactly one of the two flags is true; otherwise both
            // stay false, which chooseGenerator() relies on. Lengths of 1, 0 and 1 beats average
            // 0.67 and count as short.
            analysis.shortChords = analysis.averageChordBeats < 1.0;
            analysis.sustainedChords = ! analysis.shortChords;
        }
    }

    // The contour follows the melody alone when there is one, so chord tones don't disturb it; a
    // purely chordal track falls back to all its notes.
    std::tie (analysis.melodicContour, analysis.contourRange) =
        analyzeMelodicContour (analysis.melodyNotes.empty() ? pattern.notes : analysis.melodyNotes);
    return analysis;
}

juce::String VariationY::chooseGenerator (const AnalysisResult& analysis, const juce::String& strengthName, double draw) const
{
    // "subtle" ignores the draw and gets the gentler generator of each content type.
    const auto subtle = strengthName == "subtle";
    if (analysis.contentType == 0)
        return subtle || draw < 0.5 ? "melodic_answer" : "melodic_development";
    if (analysis.contentType == 2)
        return subtle || draw < 0.5 ? "mixed_continuation" : "melodic_development";
    // Both names lead to the same chord generator, because generateIntelligentVariation() tests
    // for neither and ends in applyIntelligentChordVariation().
    const auto continuation = analysis.chords.size() > 1 ? "chord_continuation" : "chord_progression";
    if (subtle)
        return "chord_progression";
    if (analysis.shortChords)
        return continuation;
    return analysis.sustainedChords ? "chord_contour_aware" : continuation;
}

// ---- scale helpers

int VariationY::snapToScale (int pitch, const std::vector<int>& scale, int root) const
{
    // Turns steps above the root into absolute pitch classes: step 11 over root 7 gives 18 % 12 =
    // 6.
    std::vector<int> classes;
    for (const auto step : scale)
        classes.push_back ((root + step) % 12);
    return MidiAlgorithms::snapToNearestPitchClass (pitch, classes);
}

int VariationY::scaleStep (int pitch, int k, const std::vector<int>& scale, int root) const
{
    // Splits the pitch into octave and pitch class, moves along the scale degrees, then puts the
    // octave back. The scale must not be empty, as its size is a modulus below.
    const auto pc = MidiAlgorithms::pitchClassOf (pitch);
    auto octave = (pitch - pc) / 12;
    const auto rel = (pc - root + 12) % 12;
    const auto size = (int) scale.size();
    int degree = -1;
    for (int i = 0; i < size && degree < 0; ++i)
        if (scale[(size_t) i] == rel)
            degree = i;
    // A pitch outside the scale starts from its nearest degree, measured around the octave so that
    // 11 and 0 are 1 apart. On a tie the lower degree wins: in C major, 61 counts as C, so k = 1
    // gives 62.
    if (degree < 0)
    {
        int nearest = 13;
        for (int i = 0; i < size; ++i)
        {
            const auto d = std::abs (rel - scale[(size_t) i]);
            if (std::min (d, 12 - d) < nearest)
            {
                nearest = std::min (d, 12 - d);
                degree = i;
            }
        }
    }
    // Passing the root changes the octave: in C major, 71 with k = 1 wraps to class 0, below 11,
    // so the octave rises and the result is 72; 60 with k = -1 gives 59. The octave moves by one
    // at most, so k should stay smaller than the scale size.
    const auto target = (scale[(size_t) floorModulo (degree + k, size)] + root) % 12;
    if (k > 0 && target < pc)
        ++octave;
    else if (k < 0 && target > pc)
        --octave;
    return std::clamp (target + 12 * octave, 0, 127);
}

VariationY::Notes VariationY::filterDissonantNotes (const Notes& group) const
{
    // Small groups stay whole, counted in notes, doublings included.
    if (group.size() < 4)
        return group;
    const auto root = distinctPitchClasses (group).front();
    Notes kept;
    for (const auto& note : group)
    {
        const auto above = (MidiAlgorithms::pitchClassOf (note.pitch) - root + 12) % 12;
        // Keeps the root, thirds, fifth, major sixth and minor seventh: of C, E, G, B the B (11)
        // goes. The root's own distance is 0, so a group never ends up empty.
        if (above == 0 || above == 3 || above == 4 || above == 7 || above == 9 || above == 10)
            kept.push_back (note);
    }
    return kept;
}

// ---- generators

VariationY::Notes VariationY::createDrumVariation (const Notes& notes, RandomGenerator& random) const
{
    // Pitches stay as they are because on a drum track the pitch selects the instrument.
    auto varied = notes;
    for (auto& note : varied)
        note.velocity = clampVelocity (note.velocity + truncated ((random.next() - 0.5) * 30.0));
    return varied;
}

VariationY::Notes VariationY::generateMelodicAnswer (const Notes& notes, const AnalysisResult& analysis, RandomGenerator& random, double strength) const
{
    const auto s = std::clamp (strength, 0.0, 1.0);
    // Drawn before the empty check, so an empty melody still uses up one draw.
    const auto mode = random.next();
    auto answer = notes;
    if (notes.empty())
        return answer;
    const auto& scale = scaleOf (analysis);
    const auto root = analysis.keyRoot;

    if (mode < 0.33)
    {
        // Adding 1 keeps k from being 0, which scaleStep() doesn't accept. At strength 0.6 a draw
        // of 0.5 gives trunc (1.9) + 1 = 2 degrees. A rising melody is answered downwards, others
        // upwards.
        auto k = truncated (random.next() * (3.0 * s + 2.0)) + 1;
        if (analysis.melodicContour == 0)
            k = -k;
        for (auto& note : answer)
            note.pitch = scaleStep (note.pitch, k, scale, root);
    }
    else if (mode < 0.66)
    {
        // One shift in semitones serves the whole melody, and snapping then bends single intervals
        // to fit the scale. At strength 0.6 a draw of 0.5 gives m = 2, so the shift is 3 up or
        // down.
        const auto m = truncated (random.next() * (4.0 * s + 3.0));
        const auto shift = random.next() > 0.5 ? m + 1 : -(m + 1);
        for (auto& note : answer)
            note.pitch = snapToScale (note.pitch + shift, scale, root);
    }
    else
    {
        // Mirrors the melody around its first note with a little jitter: around 60, a 64 becomes
        // 56 before jitter and snapping. At strength 0.6, r is 5, so the jitter is at most 2
        // semitones.
        const auto r = truncated (6.0 * s + 2.0);
        const auto axis = notes.front().pitch;
        for (auto& note : answer)
            note.pitch = snapToScale (2 * axis - note.pitch + truncated ((random.next() - 0.5) * r), scale, root);
    }
    return answer;
}

VariationY::Notes VariationY::developMelody (const Notes& notes, const AnalysisResult& analysis, RandomGenerator& random,
                                             const juce::String& strengthName, double strength) const
{
    const auto mode = random.next();
    auto developed = notes;
    if (notes.empty())
        return developed;
    const auto& scale = scaleOf (analysis);
    const auto root = analysis.keyRoot;
    const auto snap = [&] (int pitch) { return snapToScale (pitch, scale, root); };
    const auto s = std::clamp (strength, 0.0, 1.0);
    const auto n = notes.size();

    if (strengthName == "subtle")
    {
        // Roughly three notes in ten move by one scale degree; the direction is drawn only for
        // those.
        for (auto& note : developed)
            if (random.next() > 0.7)
                note.pitch = scaleStep (note.pitch, random.next() > 0.5 ? 1 : -1, scale, root);
    }
    else if (strengthName == "moderate")
    {
        if (mode < 0.33)
        {
            // Inverts around a randomly chosen note. The minimum keeps the index inside the list
            // should the draw reach 1.
            const auto centre = notes[std::min (n - 1, (size_t) ((double) n * random.next()))].pitch;
            for (auto& note : developed)
                note.pitch = snap (2 * centre - note.pitch);
        }
        else if (mode < 0.66)
        {
            // At strength 0.6, t is 2, so the whole melody moves by one offset drawn between -5
            // and 5.
            const auto t = truncated (4.0 * s);
            const auto offset = random.nextInt (-(3 + t), 3 + t);
            for (auto& note : developed)
                note.pitch = snap (note.pitch + offset);
        }
        else
        {
            // Plays the pitches backwards over the unchanged rhythm and velocities. It reads from
            // notes, since developed already holds new pitches once the loop passes the middle.
            for (size_t i = 0; i < n; ++i)
                developed[i].pitch = snap (notes[n - 1 - i].pitch);
        }
    }
    else if (mode < 0.25)
    {
        // A fragment is about a half to a fifth of the melody: 16 notes and a draw of 0.5 give 16
        // / 3.5, so 4. The minimum of 1 keeps the modulus below valid.
        const auto length = std::max<size_t> (1, (size_t) ((double) n / (random.next() * 3.0 + 2.0)));
        const auto range = 8.0 * s + 4.0;
        for (size_t i = 0; i < n; ++i)
        {
            // Each note draws its own fragment start and adds its place in the fragment: with n =
            // 16, length 4 and a draw of 0.5, note 5 reads from 6 + 1 = 7. Start and duration
            // remain those of the note being replaced.
            const auto c = std::min (n - 1, (size_t) (random.next() * (double) (n - length + 1)) + i % length);
            const auto& from = notes[c];
            developed[i].pitch = snap (from.pitch + truncated ((random.next() - 0.5) * range));
            developed[i].velocity = clampVelocity (from.velocity + truncated ((random.next() - 0.5) * 20.0));
            developed[i].channel = from.channel;
        }
    }
    else if (mode < 0.5)
    {
        // The opening motif, at most four notes, repeats over the whole rhythm and drifts further
        // each time. With a motif of 4, note 9 is in repeat 2, takes motif note 1 and moves 4
        // semitones up or down; the first pass is only snapped. A single note would give length 0
        // without the minimum.
        const auto motifLength = std::max<size_t> (1, std::min<size_t> (n / 2, 4));
        for (size_t i = 0; i < n; ++i)
        {
            const auto repeat = (int) (i / motifLength);
            const auto& from = notes[i % motifLength];
            const auto step = random.next() > 0.5 ? 2 * repeat : -2 * repeat;
            developed[i].pitch = snap (from.pitch + step);
            developed[i].velocity = clampVelocity (from.velocity + truncated ((random.next() - 0.5) * 15.0));
        }
    }
    else if (mode < 0.75)
    {
        // A random walk from the first pitch, so the later original pitches are ignored. Leaving
        // 48 to 84 folds by octaves, which keeps the pitch class (46 becomes 58), and the walk
        // goes on from the folded pitch.
        auto walker = notes.front().pitch;
        for (auto& note : developed)
        {
            auto pitch = snap (walker + truncated ((random.next() - 0.5) * 6.0));
            while (pitch < 48)
                pitch += 12;
            while (pitch > 84)
                pitch -= 12;
            note.pitch = walker = pitch;
            note.velocity = clampVelocity (note.velocity + truncated ((random.next() - 0.5) * 20.0));
        }
    }
    else
    {
        const auto centre = notes[n / 2].pitch;
        // Stretches or squeezes the intervals around the middle note by 0.5 to 2: around 60 with
        // factor 1.5, a 67 becomes 70 before snapping.
        const auto factor = random.next() * 1.5 + 0.5;
        for (auto& note : developed)
        {
            note.pitch = snap (centre + truncated ((note.pitch - centre) * factor));
            note.velocity = clampVelocity (note.velocity + truncated ((random.next() - 0.5) * 15.0));
        }
    }
    return developed;
}

VariationY::Notes VariationY::applyIntelligentChordVariation (const Notes& notes, double strength, RandomGenerator& random) const
{
    auto varied = notes;
    const auto s = std::clamp (strength, 0.0, 1.0);
    static const int leaps[] { -24, -12, 12, 24 };

    // Notes without a partner on the same tick are left alone and use no draws.
    for (const auto& [start, members] : groupByStart (varied))
    {
        if (members.size() < 2)
            continue;
        Notes group;
        for (const auto index : members)
            group.push_back (varied[index]);
        // Taken before any pitch changes, so the root and third used below are those of the
        // original chord.
        const auto chord = analyzeChordType (group);

        // The default strengths 0.3, 0.6 and 0.9 fall into one tier each: octave moves of some
        // notes, triad inversions or more octave moves, and leaps of up to two octaves.
        if (s <= 0.34)
        {
            for (const auto index : members)
                if (random.next() < 0.3)
                    varied[index].pitch = octaveMoved (varied[index].pitch, random);
        }
        else if (s <= 0.67)
        {
            bool voiced = false;
            if (chord.kind == 0 && random.next() < 0.4)
            {
                // Choice 1 lifts the root, choice 2 the root and third: 60, 64, 67 becomes 64, 67,
                // 72 or 67, 72, 76. The kind is tested first, so only triads use up the draw
                // before this.
                const auto choice = random.nextInt (1, 2);
                const auto third = (chord.root + 3 + (chord.name == "Major" ? 1 : 0)) % 12;
                for (const auto index : members)
                {
                    const auto pc = MidiAlgorithms::pitchClassOf (varied[index].pitch);
                    if (pc == chord.root || (choice == 2 && pc == third))
                        varied[index].pitch = std::clamp (varied[index].pitch + 12, 24, 108);
                }
                voiced = true;
            }
            if (! voiced)
                for (const auto index : members)
                    if (random.next() < 0.4)
                        varied[index].pitch = octaveMoved (varied[index].pitch, random);
        }
        else
        {
            for (const auto index : members)
                if (random.next() < 0.5)
                    varied[index].pitch = std::clamp (varied[index].pitch + leaps[random.nextInt (0, 3)], 24, 108);
        }

        // Applies in each tier, even when no pitch moved. The floor of 40 keeps chord notes
        // audible.
        for (const auto index : members)
            varied[index].velocity = clampVelocity (varied[index].velocity + random.nextInt (-10, 10), 40);
    }
    return varied;
}

VariationY::Notes VariationY::applyIntelligentChordVariationWithContour (const Notes& notes, const AnalysisResult& analysis, RandomGenerator& random,
                                                                         double strength) const
{
    // Strong variants and chords that aren't sustained skip the contour handling and take the
    // plain chord variation.
    if (strength > 0.67 || ! analysis.sustainedChords)
        return applyIntelligentChordVariation (notes, strength, random);
    const auto groups = groupByStart (notes);
    // A single group has no direction, and lastIndex would be a zero divisor below.
    if (groups.size() < 2)
        return applyIntelligentChordVariation (notes, strength, random);

    const auto meanOf = [&] (const std::vector<size_t>& members)
    {
        double sum = 0.0;
        for (const auto index : members)
            sum += notes[index].pitch;
        return sum / (double) members.size();
    };
    // First mean minus last, so a rising progression gives a negative drift that pulls it back to
    // its opening level. From mean 60 to 67 the drift is -7: the middle of three groups shifts by
    // trunc (-3.5) = -3 and the last by -7, each plus its own random offset.
    const auto drift = meanOf (groups.begin()->second) - meanOf (groups.rbegin()->second);
    const auto lastIndex = (double) (groups.size() - 1);

    Notes varied;
    int g = 0;
    for (const auto& [start, members] : groups)
    {
        // One offset per group, so its notes move as a block before snapping.
        auto offset = random.nextInt (-2, 2);
        Notes group;
        for (const auto index : members)
            group.push_back (notes[index]);
        offset += truncated (((double) g / lastIndex) * drift);
        for (auto note : filterDissonantNotes (group))
        {
            note.pitch = snapToScale (std::clamp (note.pitch + offset, 36, 84), majorScale, analysis.keyRoot);
            varied.push_back (note);
        }
        ++g;
    }
    sortByStart (varied);
    return varied;
}

VariationY::Notes VariationY::continueMixedContent (const AnalysisResult& analysis, RandomGenerator& random, double strength) const
{
    // Works on the two lists of the analysis, which together hold each input note once. The melody
    // draws first and is inserted first, so the stable sort keeps it ahead of chord notes on the
    // same tick.
    auto result = generateMelodicAnswer (analysis.melodyNotes, analysis, random, strength);
    // Without a recognised harmony the chord notes pass through unchanged.
    const auto chords = analysis.chords.empty() ? analysis.chordNotes : applyIntelligentChordVariation (analysis.chordNotes, strength, random);
    result.insert (result.end(), chords.begin(), chords.end());
    sortByStart (result);
    return result;
}

VariationY::Notes VariationY::generateIntelligentVariation (const Notes& notes, const AnalysisResult& analysis, RandomGenerator& random,
                                                            const juce::String& strengthName, double strength) const
{
    // Drawn even when the choice ignores it, so each call uses the same number of draws here.
    const auto generator = chooseGenerator (analysis, strengthName, random.next());
    if (generator == "melodic_answer")
        return generateMelodicAnswer (notes, analysis, random, strength);
    if (generator == "melodic_development")
        return developMelody (notes, analysis, random, strengthName, strength);
    if (generator == "chord_contour_aware")
        return applyIntelligentChordVariationWithContour (notes, analysis, random, strength);
    if (generator == "mixed_continuation")
        return continueMixedContent (analysis, random, strength);
    // Reached by "chord_progression" and "chord_continuation".
    return applyIntelligentChordVariation (notes, strength, random);
}

// ---- files

BaseAlgorithm::Result VariationY::processVariant (const juce::File& source, const juce::File& outputFolder, const juce::String& strengthName,
                                                  const juce::String& label, RandomGenerator& random, double strength) const
{
    Result result;
    result.variantLabel = label;

    juce::MidiFile input;
    // On failure the result goes back with its label and the error that load() was given to fill,
    // and no output is written.
    if (! VariantSource::load (source, input, result.error, true))
        return result;

    auto output = VariantSource::emptyCopy (input);
    // Each track is analysed by itself, so tracks of one file may get different keys and
    // generators, while they share the random sequence in track order.
    TrackRewrite::rewriteTracks (input, output, input.getTimeFormat(), [&] (int, const juce::MidiMessageSequence&, MidiAlgorithms::MidiPattern pattern)
    {
        if (pattern.hasDrums)
            pattern.notes = createDrumVariation (pattern.notes, random);
        else
        {
            const auto analysis = analyzePattern (pattern);
            if (! pattern.notes.empty())
                pattern.notes = generateIntelligentVariation (pattern.notes, analysis, random, strengthName, strength);
        }
        return MidiAlgorithms::MidiConverter::toJuce (pattern);
    });

    TrackRewrite::write (output, createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, {}), result);
    return result;
}

std::vector<BaseAlgorithm::Result> VariationY::process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters)
{
    // Seed 0 asks for a seed from the time; any other value makes a run repeatable for the same
    // source and count.
    RandomGenerator random (parameters.seed != 0 ? parameters.seed : MidiAlgorithms::makeTimeSeed (source.getFullPathName(), getFileTag()));
    const auto count = variantCountOf (parameters.params);
    std::vector<Result> results;
    for (int i = 0; i < count; ++i)
    {
        const auto strength = strengthOf (i, count);
        const auto name = strengthNameOf (strength);
        // The labels count from 1, such as v1_subtle, v2_moderate and v3_strong. A failed variant
        // still adds its result, so the list has one entry per requested variant.
        results.push_back (processVariant (source, outputFolder, name, "v" + juce::String (i + 1) + "_" + name, random, strength));
    }
    return results;
}
