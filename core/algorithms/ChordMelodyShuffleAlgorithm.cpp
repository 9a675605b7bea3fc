/*
 * Makes shuffled variants of a MIDI file by moving groups of notes in time, track by track.
 * process gives each variant its own generator and intensity; processVariant then sends each track
 * with notes down one of three paths: drum bars are scaled into each other's slots, chord tracks
 * are reordered in blocks of bars that share a chord, and other tracks have their phrases shifted.
 * The tracks share the variant's generator, so the draws of one affect those after it. The chord
 * path also reports its block order, which process collects so that later variants can look for a
 * new one.
 */
#include "core/algorithms/ChordMelodyShuffleAlgorithm.h"

#include "app/json/FiniteNumber.h"
#include "core/algorithms/VariantFile.h"
#include "core/algorithms/VariantSource.h"
#include "core/chords/ChordDetector.h"
#include "core/chords/ChordFitData.h"
#include "core/chords/ChordFitProcessor.h"
#include "core/midi/MidiConverter.h"

#include "app/log/QuilloLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

using MidiAlgorithms::NoteEvent;
using Segment = ChordMelodyShuffleAlgorithm::Segment;
using Segments = ChordMelodyShuffleAlgorithm::Segments;
using Notes = ChordMelodyShuffleAlgorithm::Notes;
using Order = ChordMelodyShuffleAlgorithm::Order;

namespace
{
constexpr int maxVariants = 8;
constexpr int chordAttempts = 6;
constexpr int drumAttempts = 3;

// The sort is not stable, so notes that start together, as in a chord, may come out in either
// order.
void sortByStart (Notes& notes)
{
    std::sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });
}

Notes sortedCopy (const Notes& notes)
{
    auto sorted = notes;
    sortByStart (sorted);
    return sorted;
}

int endOf (const NoteEvent& note)
{
    return note.startTick + note.durationTicks;
}

// The partner for step k of a Fisher-Yates shuffle, from 0 to k: k = 3 and u = 0.6 give floor
// (2.4) = 2. The result may be k itself, which leaves the item in place, and min keeps a u of 1 in
// range.
int swapIndex (int k, double u)
{
    return std::min (k, (int) std::floor ((k + 1) * u));
}

// Runs of notes that start in one four-quarter bar; the slot is the bar or the notes' own span.
Segments cutByBars (const Notes& sorted, int resolution, bool barSlots)
{
    Segments segments;
    const auto barLength = (int64_t) 4 * resolution;
    int64_t currentBar = -1;
    for (const auto& note : sorted)
    {
        // Bars without notes get no segment, so a segment's index is not its bar number. At 480
        // ticks per quarter a note at 2000 falls in bar 1, whose bar slot runs from 1920 to 3840.
        const auto bar = note.startTick / barLength;
        if (segments.empty() || bar != currentBar)
        {
            currentBar = bar;
            Segment segment;
            segment.startTick = barSlots ? (int32_t) (bar * barLength) : note.startTick;
            segments.push_back (std::move (segment));
        }
        segments.back().notes.push_back (note);
        segments.back().endTick = barSlots ? (int32_t) ((bar + 1) * barLength) : endOf (note);
    }
    return segments;
}

// Only the notes are new; tempo, time signature and control change events are handed on from the
// source and do not move with the blocks.
juce::MidiMessageSequence rebuiltTrack (const MidiAlgorithms::MidiPattern& source, Notes notes)
{
    MidiAlgorithms::MidiPattern pattern;
    pattern.notes = std::move (notes);
    pattern.lengthTicks = source.lengthTicks;
    pattern.ticksPerQuarter = source.ticksPerQuarter;
    pattern.hasDrums = false;
    pattern.tempoEvents = source.tempoEvents;
    pattern.timeSignatures = source.timeSignatures;
    pattern.controlChanges = source.controlChanges;
    return MidiAlgorithms::MidiConverter::toJuce (pattern);
}

// One pass of swaps, each step taken with probability p.
template <typename Item>
void partialShuffle (std::vector<Item>& items, MidiAlgorithms::RandomGenerator& random, double p)
{
    // A step that swaps takes two draws and one that does not takes a single draw, so p also
    // changes which random numbers later steps and tracks receive.
    for (int k = (int) items.size() - 1; k >= 1; --k)
        if (p > random.next())
            std::swap (items[(size_t) k], items[(size_t) swapIndex (k, random.next())]);
}

// A run of one or more source bars that moves as a unit. startTick and firstBar keep the place in
// the source even after the block has moved, and the notes keep their source ticks until the
// rebuild.
struct BarBlock
{
    int32_t startTick = 0;
    int32_t lengthTicks = 0;
    int32_t firstBar = 0;
    int32_t barCount = 1;
    Notes notes;
};

// The chord found in one bar. Two bars that both have no chord do not count as equal, so they are
// not merged.
struct ChordLabel
{
    bool hasChord = false;
    int32_t root = -1;
    juce::String name;
};

// Each bar belongs to one block, so the first bars are distinct and name an arrangement exactly:
// blocks of bars 0-1, 2 and 3 with the first two swapped give 2, 0, 3. Merging takes no random
// draws, which keeps orders from different variants comparable.
Order blockOrder (const std::vector<BarBlock>& blocks)
{
    Order order;
    for (const auto& block : blocks)
        order.push_back (block.firstBar);
    return order;
}

bool contains (const std::vector<Order>& orders, const Order& order)
{
    return std::find (orders.begin(), orders.end(), order) != orders.end();
}

juce::String blockLabel (const BarBlock& block)
{
    if (block.barCount >= 2)
        return juce::String (block.firstBar) + "-" + juce::String (block.firstBar + block.barCount - 1);
    return juce::String (block.firstBar);
}

// Each bar is labelled with the chord found at its midpoint, so a change early or late in the bar
// does not count. With bars of 1920 ticks, bar 1 is looked up at 1920 + 960 = 2880.
std::vector<ChordLabel> labelBars (const juce::MidiMessageSequence& track, int resolution, int barLength, size_t bars)
{
    MidiAlgorithms::ChordFitData chords;
    chords.chords = MidiAlgorithms::ChordFitProcessor::detectAndQuantizeChords (track, resolution, 4);
    chords.ppq = resolution;
    chords.ticksPerBar = barLength;
    for (const auto& chord : chords.chords)
        chords.loopLengthTicks = std::max (chords.loopLengthTicks, chord.startTick + chord.durationTicks);

    std::vector<ChordLabel> labels (bars);
    for (size_t i = 0; i < bars; ++i)
        if (const auto* chord = chords.getChordAtTick ((int) (i * (size_t) barLength + (size_t) barLength / 2), false))
            labels[i] = { true, MidiAlgorithms::pitchClassOf (chord->root), chord->type };
    return labels;
}

// A held note ends where the next note of its pitch and channel begins.
void trimOverlaps (Notes& notes)
{
    // Sorting indexes puts notes of one pitch and channel next to each other without changing the
    // caller's order. The trim matters because a MIDI note-off names only channel and key, so
    // overlapping notes of one key cannot be told apart.
    std::vector<size_t> index (notes.size());
    std::iota (index.begin(), index.end(), 0u);
    std::sort (index.begin(), index.end(), [&] (size_t a, size_t b)
    {
        const auto& x = notes[a];
        const auto& y = notes[b];
        if (x.pitch != y.pitch)
            return x.pitch < y.pitch;
        if (x.channel != y.channel)
            return x.channel < y.channel;
        return x.startTick < y.startTick;
    });
    for (size_t i = 1; i < index.size(); ++i)
    {
        auto& earlier = notes[index[i - 1]];
        const auto& later = notes[index[i]];
        // A note at 0 lasting 960 followed by one at 480 is cut to 480. Notes that start together
        // are left alone, since the cut would give a length of zero.
        if (earlier.pitch == later.pitch && earlier.channel == later.channel && earlier.startTick < later.startTick
            && later.startTick < endOf (earlier))
            earlier.durationTicks = later.startTick - earlier.startTick;
    }
}

int variantCountOf (const juce::var& params)
{
    if (! params.hasProperty ("count"))
        return 3;
    // A count no int holds (1e300 from a client) is the default's.
    const auto asked = quillo::json::wholeNumberOr (params["count"], 3);
    // Zero, one and negative counts give one variant, and 12 gives 8.
    return asked < 2 ? 1 : std::min (asked, maxVariants);
}
} // namespace

// Judges by content and ignores the channel: at most six different pitches, more than 60% of the
// notes shorter than a quarter, and more than half on kit pitches. Of ten notes, seven short ones
// pass but six do not, as the limits are strict.
bool ChordMelodyShuffleAlgorithm::isDrumTrack (const Notes& notes, int resolution) const
{
    if (notes.empty() || resolution < 1)
        return false;
    static constexpr std::array<int, 14> kitNotes { 35, 36, 38, 40, 41, 42, 43, 44, 45, 46, 47, 49, 51, 57 };
    std::array<bool, 128> pitches {};
    int distinct = 0, kitHits = 0, shortNotes = 0;
    for (const auto& note : notes)
    {
        // The clamp only protects the array index; the kit test below uses the pitch as it came.
        const auto pitch = std::clamp (note.pitch, 0, 127);
        if (! pitches[(size_t) pitch])
        {
            pitches[(size_t) pitch] = true;
            ++distinct;
        }
        if (std::find (kitNotes.begin(), kitNotes.end(), note.pitch) != kitNotes.end())
            ++kitHits;
        if (note.durationTicks < resolution)
            ++shortNotes;
    }
    const auto total = (double) notes.size();
    return distinct <= 6 && shortNotes / total > 0.6 && kitHits / total > 0.5;
}

// Slots cover whole bars, so a segment starts at its barline and a rest before the first hit stays
// part of the pattern.
Segments ChordMelodyShuffleAlgorithm::detectDrumSegments (const Notes& notes, int resolution) const
{
    if (notes.empty() || resolution < 1)
        return {};
    return cutByBars (sortedCopy (notes), resolution, true);
}

Segments ChordMelodyShuffleAlgorithm::detectPhraseSegments (const Notes& notes, int resolution) const
{
    if (notes.empty() || resolution < 1)
        return {};
    const auto sorted = sortedCopy (notes);
    // Too few notes to judge the gaps; the single segment makes processVariant copy the track
    // unchanged.
    if (sorted.size() < 4)
        return { { sorted.front().startTick, endOf (sorted.back()), sorted } };

    int64_t sum = 0;
    int maxGap = 0;
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        const auto gap = sorted[i].startTick - sorted[i - 1].startTick;
        sum += gap;
        maxGap = std::max (maxGap, gap);
    }
    const auto mean = (double) sum / (double) (sorted.size() - 1);
    const auto half = resolution / 2;
    // Gaps run from start to start, and a larger gap than this opens a new phrase. At 480 ticks
    // per quarter, a longest gap of 2400 with mean 400 gives max (480, 600) = 600; without such a
    // rest, a dense line of mean 100 gives 250, and a mean of 300 gives max (240, 600) = 600.
    int threshold;
    if (maxGap > 4 * resolution)
        threshold = std::max (resolution, (int) (1.5 * mean));
    else if (half > mean)
        threshold = (int) (2.5 * mean);
    else
        threshold = std::max (half, (int) (2.0 * mean));

    Segments phrases;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (i == 0 || sorted[i].startTick - sorted[i - 1].startTick > threshold)
        {
            // A phrase's slot reaches to the start of the next one, so the rest between them
            // belongs to the slot.
            if (! phrases.empty())
                phrases.back().endTick = sorted[i].startTick;
            phrases.push_back ({ sorted[i].startTick, 0, {} });
        }
        phrases.back().notes.push_back (sorted[i]);
    }
    phrases.back().endTick = endOf (sorted.back());

    if (phrases.size() >= 2)
        return phrases;
    // No gap stood out, so the line is cut at barlines instead, with each segment starting at its
    // first note rather than at the barline.
    return cutByBars (sorted, resolution, false);
}

// Reorders whole bars, keeping neighbours with the same chord together, and tries to avoid the
// orders in earlierOrders. False means there is nothing to reorder; order and newNotes are then
// empty and the caller copies the track.
bool ChordMelodyShuffleAlgorithm::shuffleChordPathByBarBlocks (const MidiAlgorithms::MidiPattern& pattern, int resolution,
                                                               const juce::MidiMessageSequence& sourceTrack, MidiAlgorithms::RandomGenerator& random,
                                                               int intensity, const std::vector<Order>& earlierOrders, Order& order,
                                                               Notes& newNotes) const
{
    order.clear();
    newNotes.clear();
    if (resolution < 1)
        return false;

    const auto barLength = 4 * resolution;
    int64_t end = 0;
    for (const auto& note : pattern.notes)
        end = std::max (end, (int64_t) endOf (note));
    // Rounds up to whole bars: with bars of 1920, an end at 3840 gives 2 and an end at 3841 gives
    // 3.
    const auto bars = (size_t) ((barLength + end - 1) / barLength);
    if (bars < 2)
        return false;

    std::vector<BarBlock> perBar (bars);
    for (size_t i = 0; i < bars; ++i)
        perBar[i] = { (int32_t) (i * (size_t) barLength), barLength, (int32_t) i, 1, {} };
    // The upper limit catches a zero-length note on the final barline: at 3840 with two bars it
    // divides to index 2 and goes into bar 1. A negative start goes into bar 0.
    for (const auto& note : pattern.notes)
        perBar[std::min ((size_t) std::max (0, note.startTick / barLength), bars - 1)].notes.push_back (note);

    const auto labels = labelBars (sourceTrack, resolution, barLength, bars);
    std::vector<BarBlock> blocks;
    for (size_t j = 0; j < bars; ++j)
    {
        // The test for j > 0 sends bar 0 to the else branch, so blocks.back() exists by the time a
        // bar is merged. Comparing labels rather than perBar matters too, as the bar before may
        // already have been moved from.
        const bool sameChord = j > 0 && labels[j - 1].hasChord && labels[j].hasChord && labels[j - 1].root == labels[j].root
                               && labels[j - 1].name == labels[j].name;
        if (sameChord)
        {
            auto& block = blocks.back();
            block.lengthTicks += perBar[j].lengthTicks;
            block.barCount += perBar[j].barCount;
            block.notes.insert (block.notes.end(), perBar[j].notes.begin(), perBar[j].notes.end());
        }
        else
            blocks.push_back (std::move (perBar[j]));
    }
    QuilloLog::write ("ChordMelodyShuffle: bar-block totalBars=" + juce::String ((int64_t) bars) + " preMerge=" + juce::String ((int64_t) bars)
                      + " postMerge=" + juce::String ((int64_t) blocks.size()));
    if (blocks.size() < 2)
        return false;

    const auto unshuffled = blockOrder (blocks);
    const auto p = std::clamp (intensity / 100.0, 0.0, 1.0);
    std::vector<BarBlock> candidate;
    bool found = false;
    // Each attempt shuffles on from the last arrangement, not from the source order. The search
    // stops at an order that is both changed and new; candidate keeps the latest changed one, even
    // if an earlier variant had it.
    for (int attempt = 0; attempt < chordAttempts && ! found; ++attempt)
    {
        partialShuffle (blocks, random, p);
        const auto attemptOrder = blockOrder (blocks);
        if (attemptOrder != unshuffled)
        {
            candidate = blocks;
            found = ! contains (earlierOrders, attemptOrder);
        }
    }
    // The last attempt may have landed back on the source order, so a changed but repeated order
    // is taken in preference to it.
    if (! found && ! candidate.empty())
        blocks = std::move (candidate);
    // With at least two distinct blocks this swap is sure to change the order, so a true return
    // means a changed arrangement even at low intensity. Two blocks have just one other order, so
    // a second variant has to repeat it.
    if (blockOrder (blocks) == unshuffled)
        std::swap (blocks.front(), blocks.back());

    order = blockOrder (blocks);
    if (contains (earlierOrders, order))
        QuilloLog::write ("ChordMelodyShuffle: duplicate order after retries (blocks=" + juce::String ((int64_t) blocks.size()) + ")");
    juce::StringArray labelsText;
    for (const auto& block : blocks)
        labelsText.add (blockLabel (block));
    QuilloLog::write ("ChordMelodyShuffle: bar-block order=[" + labelsText.joinIntoString (",") + "]");

    // Blocks are laid end to end by their full bar length, which keeps rests and barlines: a note
    // at 2400 in a block from 1920 lands at 480 when that block comes first.
    int64_t position = 0;
    for (const auto& block : blocks)
    {
        for (auto note : block.notes)
        {
            note.startTick = (int) (note.startTick - block.startTick + position);
            newNotes.push_back (note);
        }
        position += block.lengthTicks;
    }
    // Notes may ring past the end of their block, and after the move they can run into the same
    // key in the new neighbour.
    trimOverlaps (newNotes);
    sortByStart (newNotes);
    return true;
}

// Lists the current indexes by source start, so it tells where each segment went: starts of 1920,
// 3840, 0 give 2, 0, 1. Freshly cut segments give 0, 1, 2, which serves as the unshuffled order.
Order ChordMelodyShuffleAlgorithm::getSegmentOrder (const Segments& segments) const
{
    Order order (segments.size());
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [&] (int a, int b) { return segments[(size_t) a].startTick < segments[(size_t) b].startTick; });
    return order;
}

// Passes build on each other and stop at the first changed order, but all of them may end at the
// source order. True only says that there were two or more segments to shuffle.
bool ChordMelodyShuffleAlgorithm::shuffleSegments (Segments& segments, MidiAlgorithms::RandomGenerator& random) const
{
    if (segments.size() < 2)
        return false;
    const auto unshuffled = getSegmentOrder (segments);
    for (int attempt = 0; attempt < drumAttempts; ++attempt)
    {
        // A full pass: every step swaps, one draw each.
        for (int k = (int) segments.size() - 1; k >= 1; --k)
            std::swap (segments[(size_t) k], segments[(size_t) swapIndex (k, random.next())]);
        if (getSegmentOrder (segments) != unshuffled)
            break;
    }
    return true;
}

// Position j takes its place in time from unshuffled and its notes from shuffled, so both must
// come from the same cut.
Notes ChordMelodyShuffleAlgorithm::rebuildWithOriginalPositions (const Segments& shuffled, const Segments& unshuffled) const
{
    Notes rebuilt;
    for (size_t j = 0; j < std::min (shuffled.size(), unshuffled.size()); ++j)
    {
        const auto& slot = unshuffled[j];
        const auto& content = shuffled[j];
        if (slot.notes.empty() || content.notes.empty())
            continue;

        int64_t spanEnd = slot.startTick;
        for (const auto& note : slot.notes)
            spanEnd = std::max (spanEnd, (int64_t) endOf (note));
        // The content is fitted to the part of the slot its old notes filled, counted from the
        // slot's start. If those ended after 1800 ticks and the new content ends after 1200, the
        // scale is 1.5 and a note at offset 400 moves to 600.
        const auto room = std::min ((int64_t) slot.endTick - slot.startTick, spanEnd - slot.startTick);

        int64_t contentEnd = content.startTick;
        for (const auto& note : content.notes)
            contentEnd = std::max (contentEnd, (int64_t) endOf (note));
        const auto contentSpan = contentEnd - content.startTick;
        // Content with no length keeps its scale at 1, which avoids a division by zero.
        const auto scale = contentSpan > 0 ? (double) room / (double) contentSpan : 1.0;

        for (const auto& note : content.notes)
        {
            auto moved = note;
            moved.startTick = slot.startTick + (int) ((note.startTick - content.startTick) * scale);
            const auto length = (int) (note.durationTicks * scale);
            moved.durationTicks = (int64_t) moved.startTick + length <= slot.endTick ? length : std::max (0, slot.endTick - moved.startTick);
            rebuilt.push_back (moved);
        }
    }
    sortByStart (rebuilt);
    return rebuilt;
}

// Moves each phrase to its new slot at its own speed, so rhythm is kept and a longer phrase is cut
// at the slot's end: in a slot of 960, a note at offset 720 lasting 480 keeps 240.
Notes ChordMelodyShuffleAlgorithm::rebuildByShiftNoScale (const Segments& shuffled, const Segments& unshuffled) const
{
    Notes rebuilt;
    for (size_t j = 0; j < std::min (shuffled.size(), unshuffled.size()); ++j)
    {
        const auto& slot = unshuffled[j];
        const auto& content = shuffled[j];
        for (const auto& note : content.notes)
        {
            auto moved = note;
            moved.startTick = note.startTick + (slot.startTick - content.startTick);
            moved.durationTicks = (int64_t) moved.startTick + note.durationTicks <= slot.endTick ? note.durationTicks
                                                                                                  : std::max (0, slot.endTick - moved.startTick);
            if (moved.startTick < slot.startTick)
            {
                // Cutting the front by the same amount keeps the note's end in place: 120 ticks
                // early and 360 long becomes 240 from the slot's start.
                moved.durationTicks = std::max (0, moved.durationTicks - (slot.startTick - moved.startTick));
                moved.startTick = slot.startTick;
            }
            rebuilt.push_back (moved);
        }
    }
    sortByStart (rebuilt);
    return rebuilt;
}

BaseAlgorithm::Result ChordMelodyShuffleAlgorithm::processVariant (const juce::File& source, const juce::File& outputFolder, const juce::String& label,
                                                                   MidiAlgorithms::RandomGenerator& random, int intensity,
                                                                   const std::vector<Order>& earlierOrders, Order& order) const
{
    Result result;
    result.variantLabel = label;
    order.clear();

    juce::MidiFile input;
    if (! VariantSource::load (source, input, result.error))
        return result;

    auto output = VariantSource::emptyCopy (input);
    const int resolution = input.getTimeFormat();
    const auto p = std::clamp (intensity / 100.0, 0.0, 1.0);

    // Every pass adds exactly one track, copied, empty or rebuilt, so track numbers match the
    // source.
    for (int t = 0; t < input.getNumTracks(); ++t)
    {
        const auto* track = input.getTrack (t);
        if (track == nullptr || track->getNumEvents() == 0)
        {
            output.addTrack (juce::MidiMessageSequence());
            continue;
        }
        // Bars need ticks per quarter note: frame-based or zero divisions are copied as they are.
        if (resolution < 1)
        {
            output.addTrack (*track);
            continue;
        }
        const auto pattern = MidiAlgorithms::MidiConverter::fromJuce (*track, resolution);
        if (pattern.notes.empty())
        {
            output.addTrack (*track);
            continue;
        }

        // The drum test comes first, so a track that would also pass as chords is handled as
        // drums.
        if (isDrumTrack (pattern.notes, resolution))
        {
            auto segments = detectDrumSegments (pattern.notes, resolution);
            if (segments.size() < 2)
            {
                output.addTrack (*track);
                continue;
            }
            // Copied before the shuffle, because the rebuild needs the old slots beside the new
            // contents.
            const auto unshuffled = segments;
            shuffleSegments (segments, random);
            output.addTrack (rebuiltTrack (pattern, rebuildWithOriginalPositions (segments, unshuffled)));
        }
        else if (MidiAlgorithms::ChordDetector::isChordProgression (pattern.notes, resolution).first)
        {
            Order chosen;
            Notes notes;
            if (! shuffleChordPathByBarBlocks (pattern, resolution, *track, random, intensity, earlierOrders, chosen, notes))
            {
                output.addTrack (*track);
                continue;
            }
            // One order stands for the variant: that of the first chord track that could be
            // shuffled.
            if (order.empty())
                order = chosen;
            output.addTrack (rebuiltTrack (pattern, std::move (notes)));
        }
        else
        {
            auto segments = detectPhraseSegments (pattern.notes, resolution);
            QuilloLog::write ("ChordMelodyShuffle: Track " + juce::String (t) + " detected as phrases, segments="
                              + juce::String ((int64_t) segments.size()));
            if (segments.size() < 2)
            {
                output.addTrack (*track);
                continue;
            }
            const auto unshuffled = segments;
            // Unlike the chord path this has no retry, so at low intensity the phrases may stay in
            // their order.
            partialShuffle (segments, random, p);
            output.addTrack (rebuiltTrack (pattern, rebuildByShiftNoScale (segments, unshuffled)));
        }
    }

    const auto target = createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, {});
    juce::MemoryOutputStream bytes;
    // The whole file is built in memory first, so a failed writeTo publishes nothing. Type 1 holds
    // tracks that play together.
    if (! output.writeTo (bytes, 1) || ! VariantFile::publish (target, bytes.getMemoryBlock()))
    {
        result.error = "Failed to write output file";
        return result;
    }
    result.outputPath = target.getFullPathName();
    result.success = true;
    return result;
}

std::vector<BaseAlgorithm::Result> ChordMelodyShuffleAlgorithm::process (const juce::File& source, const juce::File& outputFolder,
                                                                         const Parameters& parameters)
{
    const auto count = variantCountOf (parameters.params);
    std::vector<Result> results;
    std::vector<Order> earlierOrders;
    for (int i = 0; i < count; ++i)
    {
        // Variant 0 uses the seed as given, and each variant's stream depends on its index rather
        // than on how much the earlier ones drew.
        MidiAlgorithms::RandomGenerator random (parameters.seed ^ ((uint64_t) i * 0x9E3779B97F4A7C15ull));
        // Spreads the variants from 40 to 100, so three get 40, 70 and 100; a single one gets 70,
        // which also avoids dividing by zero.
        const auto intensity = count == 1 ? 70 : (int) std::lround (40.0 + 60.0 * i / (count - 1));
        Order order;
        results.push_back (processVariant (source, outputFolder, "Shuffle" + juce::String (i + 1), random, intensity, earlierOrders, order));
        // A variant that failed or shuffled no chord track has no order to avoid.
        if (! order.empty())
            earlierOrders.push_back (std::move (order));
    }
    return results;
}
