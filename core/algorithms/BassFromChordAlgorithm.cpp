/*
 * Replaces the chords of a MIDI file with bass lines, one output file per variant. process()
 * settles the seed and gives each variant its own generator and style; processVariant() then loads
 * the source afresh, sends every track through outputTrack() and writes the result. For a chord
 * track, detectChords() cuts the notes into groups and generateBassLine() picks the style
 * function, several of which come back to estimateRootNote() and chooseBassPitch() for their
 * pitches. Variants share nothing but the base seed.
 */
#include "core/algorithms/BassFromChordAlgorithm.h"

#include "app/json/FiniteNumber.h"
#include "core/algorithms/TrackRewrite.h"
#include "core/algorithms/VariantSource.h"
#include "core/chords/ChordDetector.h"
#include "core/midi/MidiConverter.h"

#include "app/log/QuilloLog.h"

#include <algorithm>
#include <array>
#include <set>

using MidiAlgorithms::NoteEvent;

namespace
{
constexpr int variantCount = 8;

// The word ends up in the variant label and so in the file name, as in "v2_walking". The switch
// lists every enumerator without a default, which lets a compiler warn when a new style is left
// out.
const char* labelWord (BassFromChordAlgorithm::BassPatternType type)
{
    using T = BassFromChordAlgorithm::BassPatternType;
    switch (type)
    {
        case T::Root:       return "root";
        case T::Walking:    return "walking";
        case T::Lowest:     return "lowest";
        case T::Rolling8:   return "rolling8";
        case T::Rolling16:  return "rolling16";
        case T::Korvan:     return "korvan";
        case T::Arpeggio:   return "arpeggio";
        case T::Syncopated: return "syncopated";
    }
    return "";
}

int variantsAsked (const juce::var& params)
{
    if (params.getDynamicObject() == nullptr || ! params.hasProperty ("count"))
        return variantCount;
    // Out-of-range counts are pulled in rather than refused: 20 gives 8 variants, and 0 or -3
    // gives 1.
    return std::clamp (quillo::json::wholeNumberOr (params["count"], variantCount), 1, variantCount);
}

// The bass line replaces the chord track; drum and chordless tracks pass as they are.
juce::MidiMessageSequence outputTrack (const juce::MidiMessageSequence* track, int timeFormat, const BassFromChordAlgorithm::BassGenerationParams& params,
                                       MidiAlgorithms::RandomGenerator& random)
{
    // A missing or empty track still yields an empty sequence, so the output keeps the track count
    // and order of the source.
    if (track == nullptr || track->getNumEvents() == 0)
        return {};

    auto pattern = MidiAlgorithms::MidiConverter::fromJuce (*track, timeFormat);
    // Returning the original sequence, not the converted pattern, spares drum tracks the round
    // trip through the converter; chordless tracks below are treated alike.
    if (pattern.hasDrums)
        return *track;

    const auto groups = BassFromChordAlgorithm::detectChords (pattern.notes, timeFormat);
    if (groups.empty())
        return *track;

    auto settings = params;
    // The 480 in the variant table is replaced by the file's own resolution, from which the styles
    // derive their steps: at 96 ticks a sixteenth is 24, not 120.
    settings.ticksPerQuarter = timeFormat;
    pattern.notes = BassFromChordAlgorithm::generateBassLine (groups, settings, random);
    return MidiAlgorithms::MidiConverter::toJuce (pattern);
}
} // namespace

std::vector<BaseAlgorithm::Result> BassFromChordAlgorithm::process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters)
{
    // Seed 0 means none was given, so one is made. The seed in use is logged, which lets a run be
    // repeated by passing that number in.
    const auto seed = parameters.seed != 0 ? parameters.seed : MidiAlgorithms::makeTimeSeed (source.getFullPathName(), getFileTag());
    const MidiAlgorithms::RandomGenerator base (seed);
    QuilloLog::write ("BassFromChord: Processing " + source.getFileName() + " with seed " + juce::String (base.seed));

    const auto count = variantsAsked (parameters.params);
    std::vector<Result> results;

    for (int i = 0; i < count; ++i)
    {
        // Each variant's draws are independent of how many the others made.
        MidiAlgorithms::RandomGenerator random (base.seed ^ ((uint64_t) (i + 1) * 0x9E3779B97F4A7C15ull));
        // The count never exceeds 8, so the modulo leaves i as it is; the added 1 is there because
        // variant numbers start at 1.
        const auto params = getParamsForVariant ((i % variantCount) + 1);
        results.push_back (processVariant (source, outputFolder, generateVariantLabel (i + 1, params.patternType), random, params));
    }

    QuilloLog::write ("BassFromChord: Generated " + juce::String (count) + " variants");
    return results;
}

BaseAlgorithm::Result BassFromChordAlgorithm::processVariant (const juce::File& source, const juce::File& outputFolder, const juce::String& label,
                                                              MidiAlgorithms::RandomGenerator& random, const BassGenerationParams& params) const
{
    Result result;
    result.variantLabel = label;

    juce::MidiFile input;
    // load() puts its message straight into the result, whose success flag is still false at this
    // point.
    if (! VariantSource::load (source, input, result.error))
        return result;

    auto output = VariantSource::emptyCopy (input);
    const int timeFormat = input.getTimeFormat();
    // One generator serves all tracks in order, so the draws spent on one track change the bass
    // lines of the tracks after it.
    for (int t = 0; t < input.getNumTracks(); ++t)
        output.addTrack (outputTrack (input.getTrack (t), timeFormat, params, random));

    // When even the "_99" name is taken the variant fails rather than touch that file.
    const auto file = createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, {});
    TrackRewrite::write (output, file, result);
    if (! result.success)
        return result;

    QuilloLog::write ("BassFromChord: Created " + label + " at " + file.getFileName());
    return result;
}

BassFromChordAlgorithm::BassGenerationParams BassFromChordAlgorithm::getParamsForVariant (int variantNumber)
{
    using T = BassPatternType;
    // Rows go by variant number, not by enum value: Lowest has the value 2 but is variant 6. The
    // label is built from the row's type, so reordering rows also changes which number goes with
    // which word.
    static const std::array<BassGenerationParams, variantCount> table { {
        { T::Root, 1.0, false, 480 },
        { T::Walking, 1.0, true, 480 },
        { T::Rolling8, 0.85, false, 480 },
        { T::Rolling16, 0.85, false, 480 },
        { T::Korvan, 0.85, false, 480 },
        { T::Lowest, 1.0, false, 480 },
        { T::Arpeggio, 1.0, false, 480 },
        { T::Syncopated, 1.0, false, 480 },
    } };
    // Variant 1 and every number outside the table get the first row, the plain root style.
    if (variantNumber >= 2 && variantNumber <= variantCount)
        return table[(size_t) variantNumber - 1];
    return table[0];
}

juce::String BassFromChordAlgorithm::generateVariantLabel (int variantNumber, BassPatternType type)
{
    return "v" + juce::String (variantNumber) + "_" + labelWord (type);
}

// Tries the chord detector first and falls back to grouping notes by onset when it sees no
// progression or its segments hold no notes. An empty result tells outputTrack() to copy the
// track.
BassFromChordAlgorithm::Groups BassFromChordAlgorithm::detectChords (const Notes& notes, int ticksPerQuarter)
{
    Groups groups;

    if (MidiAlgorithms::ChordDetector::isChordProgression (notes, ticksPerQuarter).first)
    {
        for (const auto& segment : MidiAlgorithms::ChordDetector::detect (notes, ticksPerQuarter, 0, 4))
        {
            ChordGroup group;
            group.startTick = segment.startTick;
            for (const auto& note : notes)
            {
                // Notes belong to a segment by their start alone, with the end excluded: a note
                // starting exactly on endTick is left out, and one held over from before is not
                // added again.
                if (note.startTick >= segment.startTick && note.startTick < segment.endTick)
                {
                    group.notes.push_back (note);
                    group.durationTicks = std::max (group.durationTicks, note.durationTicks);
                }
            }
            if (! group.notes.empty())
                groups.push_back (std::move (group));
        }
        if (! groups.empty())
            return groups;
    }

    // Onset groups: notes within an eighth of a quarter note of the group's first note.
    const int window = ticksPerQuarter / 8;
    // Grouping compares each note with the first of its group, which works only in start order.
    // The stable sort keeps simultaneous notes in their original order.
    auto sorted = notes;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });

    ChordGroup current;
    const auto close = [&groups] (ChordGroup& group)
    {
        // A lone note is no chord and is dropped, so a single-voice track that reaches this path
        // yields no groups.
        if (group.notes.size() >= 2)
            groups.push_back (group);
        group = {};
    };

    for (const auto& note : sorted)
    {
        // The distance is measured from the group's first note, so a slow run cannot chain into
        // one chord. At 480 ticks the window is 60: onsets 0, 20 and 60 form one group, and 61
        // opens the next. The wider type keeps the subtraction from overflowing.
        if (! current.notes.empty() && (int64_t) note.startTick - current.startTick > window)
            close (current);
        if (current.notes.empty())
            current.startTick = note.startTick;
        current.notes.push_back (note);
        current.durationTicks = std::max (current.durationTicks, note.durationTicks);
    }
    // No later note closes the last group, so it is closed here; with no notes at all this adds
    // nothing.
    close (current);
    return groups;
}

BassFromChordAlgorithm::Notes BassFromChordAlgorithm::generateBassLine (const Groups& groups, const BassGenerationParams& params,
                                                                        MidiAlgorithms::RandomGenerator& random)
{
    using T = BassPatternType;
    switch (params.patternType)
    {
        case T::Walking:    return createWalkingBass (groups, params, random);
        case T::Lowest:     return extractLowestNotes (groups, params);
        case T::Rolling8:
        case T::Rolling16:  return createRollingBass (groups, params, random);
        case T::Korvan:     return createKorvanBass (groups, params, random);
        case T::Arpeggio:   return createArpeggioBass (groups, params);
        case T::Syncopated: return createSyncopatedBass (groups, params);
        // Root leaves the switch and shares the final return with any value outside the
        // enumerators.
        case T::Root:       break;
    }
    return extractRootNotes (groups, params);
}

// Takes the lowest note as the root unless the notes form an inverted major or minor triad in
// close position. The result is a real note of the chord, so callers can also use its velocity and
// channel.
NoteEvent BassFromChordAlgorithm::estimateRootNote (const Notes& notes)
{
    if (notes.empty())
        return { 0, 0, 0, 0, 0 };

    const auto lowest = *std::min_element (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.pitch < b.pitch; });

    std::set<int> classes;
    for (const auto& note : notes)
        classes.insert (MidiAlgorithms::pitchClassOf (note.pitch));

    // Doubled notes share a pitch class, so C E G C still counts as a triad, while a seventh chord
    // has four classes and keeps its lowest note.
    if (classes.size() != 3)
        return lowest;

    int root = -1;
    for (const auto c : classes)
    {
        // For 64, 67, 72 the classes are 0, 4 and 7; class 0 has both its fifth (7) and its major
        // third (4), so the root is C. No other class of a triad can pass both tests.
        const bool fifth = classes.count ((c + 7) % 12) > 0;
        const bool third = classes.count ((c + 4) % 12) > 0 || classes.count ((c + 3) % 12) > 0;
        if (fifth && third)
        {
            root = c;
            break;
        }
    }
    if (root < 0 || root == MidiAlgorithms::pitchClassOf (lowest.pitch))
        return lowest;

    int nextAbove = -1;
    for (const auto& note : notes)
        if (note.pitch > lowest.pitch && (nextAbove < 0 || note.pitch < nextAbove))
            nextAbove = note.pitch;
    // A gap of a fifth or more above the lowest note marks it as a separate bass note, which is
    // kept: 40, 60, 67 stays on 40, while 64, 67, 72 has a gap of 3 and moves to the root at 72.
    if (nextAbove < 0 || nextAbove - lowest.pitch >= 7)
        return lowest;

    const NoteEvent* best = nullptr;
    for (const auto& note : notes)
        if (MidiAlgorithms::pitchClassOf (note.pitch) == root && (best == nullptr || note.pitch < best->pitch))
            best = &note;
    return best != nullptr ? *best : lowest;
}

// Shifts the root by octaves to within 6 semitones of the previous pitch, then holds it between 28
// and 60. That window is 13 semitones wide, so the second loop cannot undo the first: with 48
// before it, 67 goes to 55 and then to 43. An empty chord repeats the previous pitch.
int BassFromChordAlgorithm::chooseBassPitch (const Notes& notes, int previousPitch)
{
    if (notes.empty())
        return previousPitch;

    auto pitch = estimateRootNote (notes).pitch;
    while (pitch > previousPitch + 6)
        pitch -= 12;
    while (pitch < previousPitch - 6)
        pitch += 12;
    return std::clamp (pitch, 28, 60);
}

bool BassFromChordAlgorithm::areVariationsTooSimilar (const Notes& a, const Notes& b)
{
    if (a.size() != b.size() || a.empty())
        return false;

    size_t same = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pitch == b[i].pitch && a[i].startTick == b[i].startTick)
            ++same;
    // Notes are compared place by place on pitch and start only. The limit itself does not count:
    // 9 equal notes of 10 pass as different, 19 of 20 are too similar.
    return (double) same / (double) a.size() > 0.9;
}
