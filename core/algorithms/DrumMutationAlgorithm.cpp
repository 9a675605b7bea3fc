/*
 * Turns one drum file into a set of thinned-out variants. All tracks are merged into one sequence,
 * its pitches are sorted into lanes, and notes are then removed by lane, either throughout or bar
 * by bar. Each variant edits its own copy of the pattern, with velocities varied by one random
 * generator that they share, so the order of the steps in process() affects the result. Where a
 * change cannot be applied or too few notes would remain, a copy with all its notes is written
 * instead and marked isNoop.
 */
#include "core/algorithms/DrumMutationAlgorithm.h"

#include "core/algorithms/VariantFile.h"
#include "core/midi/MidiConverter.h"
#include "core/midi/MidiFileLoader.h"

#include "app/log/QuilloLog.h"

#include <algorithm>

using MidiAlgorithms::MidiPattern;
using MidiAlgorithms::TimeSignatureEvent;

namespace
{
using Lane = DrumMutationAlgorithm::Lane;

constexpr int velocityAmount = 4;
constexpr size_t maxBars = 4096;

bool contains (const Lane& lane, int pitch)
{
    return std::find (lane.begin(), lane.end(), pitch) != lane.end();
}

// A denominator below 1 is read as 4, which also keeps barLengthOf() from dividing by zero.
int denominatorOf (const TimeSignatureEvent& meter)
{
    return meter.denominator < 1 ? 4 : meter.denominator;
}

// At 480 ticks per quarter a 6/8 bar is 480 * 4 * 6 / 8 = 1440 ticks. The 64-bit product avoids
// overflow at high resolutions, and a numerator of 0 gives length 0, on which computeBarStarts()
// stops.
int64_t barLengthOf (const TimeSignatureEvent& meter, int resolution)
{
    return (int64_t) resolution * 4 * meter.numerator / denominatorOf (meter);
}

// Walks from tick 0 bar by bar and returns the start ticks in strictly ascending order. A 4/4
// pattern of 4000 ticks at 480 per quarter gives 0, 1920 and 3840. The result is empty only when
// the resolution or the length is not positive.
std::vector<int> computeBarStarts (std::vector<TimeSignatureEvent> signatures, int resolution, int lengthTicks)
{
    if (resolution <= 0 || lengthTicks <= 0)
        return {};

    // The stable sort keeps the list order of signatures at the same tick, so the last one listed
    // wins in the loops below.
    std::stable_sort (signatures.begin(), signatures.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
    TimeSignatureEvent meter;
    size_t next = 0;
    while (next < signatures.size() && signatures[next].tick == 0)
        meter = signatures[next++];

    std::vector<int> starts { 0 };
    int64_t position = 0;
    while (position < lengthTicks)
    {
        // Beyond this cap no more starts are added, and barOf() puts all later notes into the last
        // bar.
        if (starts.size() >= maxBars)
            break;
        const auto barLength = barLengthOf (meter, resolution);
        if (barLength <= 0)
            break;
        auto nextStart = position + barLength;
        // A meter change cuts the bar short.
        if (next < signatures.size() && signatures[next].tick > position && signatures[next].tick < nextStart)
            nextStart = signatures[next].tick;
        if (nextStart <= position)
            break;
        // A start at the very end opens no bar: a length of 3840 in 4/4 gives two bars, not three.
        if (nextStart < lengthTicks)
            starts.push_back ((int) nextStart);
        // Signatures reached by now apply from the next bar on.
        while (next < signatures.size() && signatures[next].tick <= nextStart)
            meter = signatures[next++];
        position = nextStart;
    }
    return starts;
}

// Finds the last start at or before the tick: with starts 0, 1920 and 3840, tick 1920 is in bar 1
// and tick 1919 in bar 0. An empty list also gives 0, so callers check the number of bars before
// they index with the result.
size_t barOf (const std::vector<int>& starts, int tick)
{
    const auto after = std::upper_bound (starts.begin(), starts.end(), tick);
    return after == starts.begin() ? 0 : (size_t) (after - starts.begin() - 1);
}

// Notes right at a bar line survive every reduction, so the groove keeps its downbeats' pickups.
bool nearBarLine (int start, int barStart, int nextBarStart, int tolerance)
{
    // With a tolerance of 60 and a bar from 1920 to 3840, starts from 1921 to 1980 and from 3780
    // on count as near.
    const auto afterStart = start - barStart;
    return (afterStart > 0 && afterStart <= tolerance) || nextBarStart - start <= tolerance;
}

// The index is also the lane's bit in the bar masks, so this order decides which lane enters first
// in a build-up. A pitch listed in two lanes belongs to the earlier one; -1 means none of the
// four.
int laneIndexOf (const DrumTrackClassifier::LaneInfo& lanes, int pitch)
{
    const Lane* order[] { &lanes.kick, &lanes.backbeat, &lanes.timekeeper, &lanes.ornament };
    for (int i = 0; i < 4; ++i)
        if (contains (*order[i], pitch))
            return i;
    return -1;
}

// Needs one mask for each bar start. Pitches outside the four lanes are kept in all bars, and the
// return value tells whether any note was removed.
bool applyMaskedBars (MidiPattern& pattern, const DrumTrackClassifier::LaneInfo& lanes, int resolution, const std::vector<int>& masks,
                      const std::vector<int>& starts)
{
    if (starts.size() < 2)
        return false;
    // A 32nd note, but at least one tick: 60 at a resolution of 480.
    const auto tolerance = std::max (1, resolution / 8);
    const auto before = pattern.notes.size();
    std::erase_if (pattern.notes, [&] (const MidiAlgorithms::NoteEvent& note)
    {
        const auto lane = laneIndexOf (lanes, note.pitch);
        if (lane < 0)
            return false;
        const auto bar = barOf (starts, note.startTick);
        if ((masks[bar] & (1 << lane)) != 0)
            return false;
        const auto nextStart = bar + 1 < starts.size() ? starts[bar + 1] : pattern.lengthTicks;
        return ! nearBarLine (note.startTick, starts[bar], nextStart, tolerance);
    });
    return pattern.notes.size() != before;
}

bool applyLevels (MidiPattern& pattern, const DrumTrackClassifier::LaneInfo& lanes, int resolution, bool reversed)
{
    if (resolution <= 0 || pattern.lengthTicks <= 0)
        return false;
    const auto starts = computeBarStarts (pattern.timeSignatures, resolution, pattern.lengthTicks);
    const auto n = (int) starts.size();
    if (n < 2)
        return false;
    std::vector<int> masks;
    // Spreads four levels over the bars, each adding one lane bit. Eight bars get the masks 1, 1,
    // 3, 3, 7, 7, 15, 15. The last bar computes level 4, which std::min brings back to 3.
    for (int i = 0; i < n; ++i)
        masks.push_back ((1 << (std::min (3, 4 * i / (n - 1)) + 1)) - 1);
    if (reversed)
        std::reverse (masks.begin(), masks.end());
    return applyMaskedBars (pattern, lanes, resolution, masks, starts);
}

// Gives one failed entry per variant name, so the caller gets a full set of results even when the
// source could not be used.
std::vector<BaseAlgorithm::Result> failedResults (const juce::String& error)
{
    std::vector<BaseAlgorithm::Result> results;
    for (const auto* name : DrumMutationAlgorithm::kVariantNames)
        results.push_back ({ {}, name, false, error, false });
    return results;
}

// The whole file as one drum part: equal times keep their track and event order.
juce::MidiMessageSequence mergedTracks (const juce::MidiFile& file)
{
    // Only pointers are sorted, so the file has to outlive this function's loops; addEvent() then
    // copies the messages.
    std::vector<const juce::MidiMessage*> events;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            events.push_back (&holder->message);
    std::stable_sort (events.begin(), events.end(), [] (const auto* a, const auto* b) { return a->getTimeStamp() < b->getTimeStamp(); });

    juce::MidiMessageSequence sequence;
    for (const auto* message : events)
        sequence.addEvent (*message);
    sequence.sort();
    // Pairs note-ons with their note-offs by position in the sequence, so it has to follow the
    // merge and the sort.
    sequence.updateMatchedPairs();
    return sequence;
}

void removeFrom (Lane& lane, int pitch)
{
    std::erase (lane, pitch);
}

// A part with neither kick nor backbeat still gets a floor: its lowest note numbers stand in.
void addSyntheticLanes (DrumTrackClassifier::LaneInfo& lanes)
{
    if (! lanes.kick.empty() || ! lanes.backbeat.empty())
        return;
    Lane pool = lanes.ornament;
    pool.insert (pool.end(), lanes.other.begin(), lanes.other.end());
    std::sort (pool.begin(), pool.end());
    pool.erase (std::unique (pool.begin(), pool.end()), pool.end());
    if (pool.empty())
        return;

    lanes.kick = { pool[0] };
    removeFrom (lanes.ornament, pool[0]);
    removeFrom (lanes.other, pool[0]);
    juce::String line = "DrumMutation: synthetic lanes - kick=" + juce::String (pool[0]);
    if (pool.size() > 1)
    {
        lanes.backbeat = { pool[1] };
        removeFrom (lanes.ornament, pool[1]);
        removeFrom (lanes.other, pool[1]);
        line << " backbeat=" << pool[1];
    }
    QuilloLog::write (line);
}
} // namespace

// Draws one random number per note. The lower limit is 1 because a MIDI note-on with velocity 0
// counts as a note-off: velocity 2 moved by -3 becomes 1.
void DrumMutationAlgorithm::applyVelocityPolish (MidiPattern& pattern, MidiAlgorithms::RandomGenerator& random, int amount)
{
    if (amount <= 0)
        return;
    for (auto& note : pattern.notes)
        note.velocity = std::clamp (note.velocity + random.nextInt (-amount, amount), 1, 127);
}

void DrumMutationAlgorithm::applyDropLane (MidiPattern& pattern, const Lane& lane)
{
    if (lane.empty())
        return;
    std::erase_if (pattern.notes, [&] (const auto& note) { return contains (lane, note.pitch); });
}

void DrumMutationAlgorithm::applyReduceToSkeleton (MidiPattern& pattern, const Lane& kick, const Lane& backbeat)
{
    // Without this check two empty lanes would erase every note.
    if (kick.empty() && backbeat.empty())
        return;
    std::erase_if (pattern.notes, [&] (const auto& note) { return ! contains (kick, note.pitch) && ! contains (backbeat, note.pitch); });
}

// Thins alternate bars to kick and backbeat, plus notes near the bar lines. False means the
// pattern is untouched; true means that bars were chosen, even if they held nothing to remove.
bool DrumMutationAlgorithm::applyAlternatingSkeleton (MidiPattern& pattern, const Lane& kick, const Lane& backbeat, int resolution)
{
    if (resolution <= 0 || pattern.lengthTicks <= 0 || (kick.empty() && backbeat.empty()))
        return false;
    const auto starts = computeBarStarts (pattern.timeSignatures, resolution, pattern.lengthTicks);
    const auto n = starts.size();
    if (n < 2)
        return false;

    std::vector<int> counts (n, 0);
    for (const auto& note : pattern.notes)
        ++counts[barOf (starts, note.startTick)];
    auto sorted = counts;
    std::sort (sorted.begin(), sorted.end());
    // Bars with more than 1.5 times the median note count stay whole. For counts 8, 8, 8, 20, 8, 8
    // the limit is 12: of the candidates 1 and 3, only bar 1 is reduced. The floor of 1 keeps the
    // limit above zero when the median bar is empty.
    const auto threshold = 1.5 * std::max (1, sorted[n / 2]);

    std::vector<bool> reduced (n, false);
    if (n == 2)
        reduced[1] = true;
    else if (n == 3)
    {
        if (counts[1] > threshold)
            return false;
        reduced[1] = true;
    }
    else
        for (size_t i = 1; i + 1 < n; i += 2)
            reduced[i] = counts[i] <= threshold;
    if (std::find (reduced.begin(), reduced.end(), true) == reduced.end())
        return false;

    // The last bar ends where its own meter says, not at the pattern's length.
    TimeSignatureEvent lastMeter;
    // The list need not be sorted: the latest tick up to the last bar's start wins, and at equal
    // ticks the later entry, as in computeBarStarts().
    int lastMeterTick = -1;
    for (const auto& meter : pattern.timeSignatures)
        if (meter.tick <= starts.back() && meter.tick >= lastMeterTick)
        {
            lastMeter = meter;
            lastMeterTick = meter.tick;
        }
    // Matters for two-bar patterns, the only case in which the last bar is reduced. With a length
    // of 2000 and a second bar from 1920, the pattern's end would make a note at 1950 look like a
    // pickup; the meter's end, 3840, does not.
    const auto lastEnd = (int) (starts.back() + barLengthOf (lastMeter, resolution));

    const auto tolerance = std::max (1, resolution / 8);
    std::erase_if (pattern.notes, [&] (const MidiAlgorithms::NoteEvent& note)
    {
        const auto bar = barOf (starts, note.startTick);
        if (! reduced[bar] || contains (kick, note.pitch) || contains (backbeat, note.pitch))
            return false;
        const auto nextStart = bar + 1 < n ? starts[bar + 1] : lastEnd;
        return ! nearBarLine (note.startTick, starts[bar], nextStart, tolerance);
    });
    return true;
}

bool DrumMutationAlgorithm::applyBuildUp (MidiPattern& pattern, const DrumTrackClassifier::LaneInfo& lanes, int resolution)
{
    return applyLevels (pattern, lanes, resolution, false);
}

// Runs the build-up levels backwards: all four lanes at first, the kick lane alone at the end.
bool DrumMutationAlgorithm::applyStripDown (MidiPattern& pattern, const DrumTrackClassifier::LaneInfo& lanes, int resolution)
{
    return applyLevels (pattern, lanes, resolution, true);
}

BaseAlgorithm::Result DrumMutationAlgorithm::writeVariant (const MidiPattern& pattern, int resolution, const juce::File& source,
                                                           const juce::File& outputFolder, const juce::String& label,
                                                           const juce::String& seedText) const
{
    Result result;
    result.variantLabel = label;

    juce::MidiFile file;
    file.setTicksPerQuarterNote (resolution);
    file.addTrack (MidiAlgorithms::MidiConverter::toJuce (pattern));

    // The file is built in memory first, so a failure to encode it leaves nothing on disk.
    juce::MemoryOutputStream bytes;
    if (! file.writeTo (bytes, 0))
    {
        result.error = "Cannot write MIDI data";
        return result;
    }
    // When even the "_99" name is taken the variant fails rather than touch that file.
    const auto target = createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, seedText);
    if (! VariantFile::publish (target, bytes.getMemoryBlock()))
    {
        result.error = "Cannot create output file";
        return result;
    }

    result.outputPath = target.getFullPathName();
    result.success = true;
    QuilloLog::write ("DrumMutation: wrote " + label + " -> " + target.getFileName());
    return result;
}

std::vector<BaseAlgorithm::Result> DrumMutationAlgorithm::process (const juce::File& source, const juce::File& outputFolder,
                                                                   const Parameters& parameters)
{
    juce::MidiFile input;
    const auto loaded = MidiFileLoader::load (source, input, true);
    if (! loaded.ok)
        return failedResults (loaded.opened ? "Cannot parse MIDI file" : "Cannot open source file");

    // A positive time format is ticks per quarter note; a negative one is SMPTE timing, for which
    // 480 is assumed.
    const auto resolution = input.getTimeFormat() > 0 ? (int) input.getTimeFormat() : 480;
    const auto sequence = mergedTracks (input);

    auto lanes = DrumTrackClassifier::detectLanes (sequence, resolution);
    QuilloLog::write ("DrumMutation: " + source.getFileName() + " kick=" + juce::String ((int) lanes.kick.size())
                      + " backbeat=" + juce::String ((int) lanes.backbeat.size()) + " timekeeper=" + juce::String ((int) lanes.timekeeper.size())
                      + " ornament=" + juce::String ((int) lanes.ornament.size()) + " other=" + juce::String ((int) lanes.other.size()));
    addSyntheticLanes (lanes);

    const auto pattern = MidiAlgorithms::MidiConverter::fromJuce (sequence, resolution);
    if (pattern.notes.empty())
        return failedResults ("Source contains no note events");

    // Seed 0 asks for a time-based seed. Its low 32 bits go into the file name as eight hex
    // digits, so 255 reads 000000ff.
    const auto seed = parameters.seed != 0 ? parameters.seed : MidiAlgorithms::makeTimeSeed (source.getFullPathName(), getFileTag());
    MidiAlgorithms::RandomGenerator random (seed);
    const auto seedText = juce::String::toHexString ((juce::uint32) (seed & 0xffffffffu)).paddedLeft ('0', 8);

    const auto noteCount = (int) pattern.notes.size();
    // For 11 notes this is 42 / 10 = 4, since 3.3 rounds up.
    const auto minimum = std::max (1, (noteCount * 3 + 9) / 10); // 30 %, rounded up
    // At least four notes, so a smaller source gets the fallback for both skeleton variants.
    const auto skeletonMinimum = std::max (4, minimum);

    // Each call advances the shared generator by one draw per note, so an added, removed or
    // reordered call changes the velocities of all later variants.
    const auto workingCopy = [&]
    {
        auto copy = pattern;
        applyVelocityPolish (copy, random, velocityAmount);
        return copy;
    };
    const auto write = [&] (MidiPattern copy, const char* label)
    {
        copy.sortEvents();
        return writeVariant (copy, resolution, source, outputFolder, label, seedText);
    };
    // Starts from a fresh copy, not the rejected one, so all notes are present; the velocities
    // still differ from the source.
    const auto fallback = [&] (const char* label)
    {
        auto result = write (workingCopy(), label);
        result.isNoop = true;
        return result;
    };
    // False leaves the result alone so that the caller can try something else. A failed write
    // still returns true: its error is kept, and no fallback is written over it.
    const auto tryDropLane = [&] (const Lane& lane, const char* label, Result& result)
    {
        if (lane.empty())
            return false;
        auto copy = workingCopy();
        applyDropLane (copy, lane);
        if ((int) copy.notes.size() < minimum)
            return false;
        result = write (std::move (copy), label);
        return true;
    };

    std::vector<Result> results (kVariantNames.size());
    const auto dropOrFallback = [&] (size_t index, const Lane& lane)
    {
        if (! tryDropLane (lane, kVariantNames[index], results[index]))
            results[index] = fallback (kVariantNames[index]);
    };

    // Ornaments stand in when the timekeeper lane is empty or dropping it would leave too few
    // notes. The next variant drops ornaments as well, so the two can then have the same notes.
    if (! tryDropLane (lanes.timekeeper, kVariantNames[0], results[0]) && ! tryDropLane (lanes.ornament, kVariantNames[0], results[0]))
        results[0] = fallback (kVariantNames[0]);
    dropOrFallback (1, lanes.ornament);
    dropOrFallback (2, lanes.backbeat);
    dropOrFallback (3, lanes.kick);

    const bool hasSkeletonLane = ! lanes.kick.empty() || ! lanes.backbeat.empty();
    {
        auto copy = workingCopy();
        const bool reduced = hasSkeletonLane && computeBarStarts (copy.timeSignatures, resolution, copy.lengthTicks).size() >= 2
                             && applyAlternatingSkeleton (copy, lanes.kick, lanes.backbeat, resolution);
        results[4] = reduced && (int) copy.notes.size() >= skeletonMinimum ? write (std::move (copy), kVariantNames[4]) : fallback (kVariantNames[4]);
    }
    {
        auto copy = workingCopy();
        if (hasSkeletonLane)
            applyReduceToSkeleton (copy, lanes.kick, lanes.backbeat);
        results[5] = (int) copy.notes.size() >= skeletonMinimum ? write (std::move (copy), kVariantNames[5]) : fallback (kVariantNames[5]);
    }
    {
        auto copy = workingCopy();
        // False with fewer than two bars or when no note was removed, so a build-up without effect
        // ends as a marked fallback. The strip-down below follows the same rule.
        const bool built = applyBuildUp (copy, lanes, resolution);
        results[6] = built && (int) copy.notes.size() >= minimum ? write (std::move (copy), kVariantNames[6]) : fallback (kVariantNames[6]);
    }
    {
        auto copy = workingCopy();
        const bool stripped = applyStripDown (copy, lanes, resolution);
        results[7] = stripped && (int) copy.notes.size() >= minimum ? write (std::move (copy), kVariantNames[7]) : fallback (kVariantNames[7]);
    }
    return results;
}
