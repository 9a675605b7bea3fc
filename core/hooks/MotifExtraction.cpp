/*
 * Finds repeated figures by turning notes into pitch steps and onset gaps and grouping the windows
 * by an exact text key. extract can first reduce the notes to their top line; it then prunes
 * overlapping windows per key, drops figures enclosed in longer ones, ranks the rest and cuts the
 * list. The order of stages matters, since the counts left by pruning drive both the enclosure
 * test and the ranking. Positions refer to the analysed list throughout, and are translated to the
 * caller's indices only at the end.
 */
#include "core/hooks/MotifExtraction.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace MotifExtraction
{
namespace
{
    using MidiAlgorithms::NoteEvent;

    // One distinct key: its text (the ordering of candidates) and every window with it.
    struct KeyedWindows
    {
        std::string key;
        std::vector<Occurrence> occurrences; // ascending position
    };

    void appendInts (std::string& text, const int* values, int count)
    {
        // The longest 32-bit int takes 11 characters, so to_chars can't run out of room and its
        // error code needs no check.
        char digits[16];
        for (int i = 0; i < count; ++i)
        {
            // Without a separator 1,12 and 11,2 would both read 112 and two different figures
            // would share a key.
            if (i > 0)
                text += ',';
            const auto end = std::to_chars (digits, digits + sizeof (digits), values[i]).ptr;
            text.append (digits, end);
        }
    }

    // "P:" steps "_R:" gaps, e.g. P:2,2,-4_R:240,240,480.
    void buildKey (std::string& key, const int* steps, const int* gaps, int count)
    {
        key.assign ("P:");
        appendInts (key, steps, count);
        key += "_R:";
        appendInts (key, gaps, count);
    }

    // Needs a grid above 0. With grid 240, gaps of 230 and 250 both become 240, but 350 and 370
    // fall on either side of the midpoint and become 240 and 480. The clamp is there because
    // rounding up can pass INT_MAX, and casting such a double to int is undefined.
    int roundToGrid (int gap, int grid)
    {
        const auto rounded = (double) grid * std::round ((double) gap / (double) grid);
        return (int) std::clamp (rounded, (double) INT_MIN, (double) INT_MAX);
    }

    // Greedy in position order: an occurrence sharing a note with one kept before goes.
    std::vector<Occurrence> pruneOverlappingOccurrences (std::vector<Occurrence> occurrences)
    {
        std::stable_sort (occurrences.begin(), occurrences.end(), [] (const Occurrence& a, const Occurrence& b)
                          { return a.position != b.position ? a.position < b.position : a.length < b.length; });
        // Sorted by position, a range overlaps a kept one exactly when it starts
        // before the furthest end kept so far.
        std::vector<Occurrence> kept;
        long long keptEnd = LLONG_MIN;
        for (auto& occurrence : occurrences)
        {
            // Lengths count notes, so sharing just the boundary note is an overlap. With 3-note
            // windows at 0, 2 and 3, the first ends at 3: the one at 2 goes and the one at 3
            // stays.
            if (occurrence.position < keptEnd)
                continue;
            keptEnd = std::max (keptEnd, (long long) occurrence.position + occurrence.length);
            kept.push_back (std::move (occurrence));
        }
        return kept;
    }

    // A hash of one figure (its steps and gaps), for finding a candidate inside a longer one.
    struct FigureHash
    {
        uint64_t value = 0x9E3779B97F4A7C15ull;

        void add (int step, int gap)
        {
            // Steps and gaps are mixed in sequence, so a figure's hash extends its prefix's hash
            // by one add. The unsigned casts make negative values and wraparound well defined.
            value = (value ^ (uint32_t) step) * 0x100000001B3ull;
            value = (value ^ ((uint64_t) (uint32_t) gap << 7)) * 0xC2B2AE3D27D4EB4Full;
        }
    };

    // The caller must make sure inner fits into outer from offset on, as only inner's length
    // bounds the comparison.
    bool containsAt (const Pattern& outer, size_t offset, const Pattern& inner)
    {
        return std::equal (inner.intervals.begin(), inner.intervals.end(), outer.intervals.begin() + (long) offset)
               && std::equal (inner.rhythm.begin(), inner.rhythm.end(), outer.rhythm.begin() + (long) offset);
    }

    // Drops every candidate found inside a longer candidate that occurs at least as
    // often; the longer one may itself be dropped. Order is kept.
    void dropEnclosedCandidates (std::vector<Pattern>& candidates)
    {
        std::unordered_multimap<uint64_t, size_t> byFigure;
        byFigure.reserve (candidates.size());
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            FigureHash hash;
            for (size_t j = 0; j < candidates[i].intervals.size(); ++j)
                hash.add (candidates[i].intervals[j], candidates[i].rhythm[j]);
            byFigure.emplace (hash.value, i);
        }

        // Marks instead of erasing, because byFigure holds indices into candidates that must stay
        // valid during the scan.
        std::vector<char> dropped (candidates.size(), 0);
        for (const auto& outer : candidates)
        {
            const auto size = outer.intervals.size();
            for (size_t offset = 0; offset < size; ++offset)
            {
                // Restarts for each offset and then grows by one interval per round, so each
                // sub-window costs one add instead of a full rehash.
                FigureHash hash;
                // Only strictly shorter figures: count stays below the outer size.
                for (size_t count = 1; offset + count <= size && count < size; ++count)
                {
                    hash.add (outer.intervals[offset + count - 1], outer.rhythm[offset + count - 1]);
                    const auto [first, last] = byFigure.equal_range (hash.value);
                    for (auto it = first; it != last; ++it)
                    {
                        const auto& inner = candidates[it->second];
                        // An inner figure seen 5 times survives an outer one seen 3 times, as it
                        // also occurs elsewhere. Hashes can collide, so the contents are compared
                        // too; the size test comes first and keeps containsAt within range.
                        if (inner.intervals.size() == count && outer.count >= inner.count && containsAt (outer, offset, inner))
                            dropped[it->second] = 1;
                    }
                }
            }
        }

        size_t kept = 0;
        for (size_t i = 0; i < candidates.size(); ++i)
            if (! dropped[i])
            {
                // Avoids moving an element onto itself, which could lose its vectors' contents.
                if (kept != i)
                    candidates[kept] = std::move (candidates[i]);
                ++kept;
            }
        candidates.resize (kept);
    }
} // namespace

std::vector<int> skylineViewIndices (const std::vector<NoteEvent>& notes)
{
    std::vector<int> indices;
    for (size_t i = 0; i < notes.size();)
    {
        auto top = i;
        auto j = i + 1;
        for (; j < notes.size() && notes[j].startTick == notes[i].startTick; ++j)
            if (notes[j].pitch > notes[top].pitch)
                top = j;
        indices.push_back ((int) top);
        // Continues at the next onset. Only adjacent notes are grouped, so in an unsorted list one
        // onset could yield several entries.
        i = j;
    }
    return indices;
}

ExtractionResult extract (const std::vector<NoteEvent>& notes, const Params& params)
{
    ExtractionResult result;
    // Also ensures that n - 1 below is positive; the skyline gets its own check because chords can
    // shrink it under six.
    if (notes.size() < 6)
        return result;

    std::vector<int> skyline;
    std::vector<NoteEvent> skylineNotes;
    if (params.useSkyline)
    {
        skyline = skylineViewIndices (notes);
        if (skyline.size() < 6)
            return result;
        skylineNotes.reserve (skyline.size());
        for (const auto index : skyline)
            skylineNotes.push_back (notes[(size_t) index]);
    }
    const auto& analysed = params.useSkyline ? skylineNotes : notes;
    const auto n = (int) analysed.size();

    std::vector<int> steps ((size_t) n - 1), gaps ((size_t) n - 1);
    for (int i = 0; i + 1 < n; ++i)
    {
        steps[(size_t) i] = analysed[(size_t) i + 1].pitch - analysed[(size_t) i].pitch;
        // Subtracted in 64 bits, since the difference of two extreme ticks may not fit an int.
        const auto gap = (long long) analysed[(size_t) i + 1].startTick - analysed[(size_t) i].startTick;
        gaps[(size_t) i] = (int) std::clamp<long long> (gap, INT_MIN, INT_MAX);
        if (params.toleranceTicks > 0)
            gaps[(size_t) i] = roundToGrid (gaps[(size_t) i], params.toleranceTicks);
    }

    // Windows by key. A figure that only repeats one pitch never becomes a pattern,
    // so its windows are not kept at all.
    const auto lo = std::max (params.minLength, 1);
    const auto hi = std::min (params.maxLength, n - 1);
    std::vector<KeyedWindows> keyed;
    std::unordered_map<std::string, size_t> keyIndex;
    std::string key;
    for (int length = lo; length <= hi; ++length)
    {
        for (int p = 0; p + length <= n - 1; ++p)
        {
            const auto* windowSteps = steps.data() + p;
            if (std::all_of (windowSteps, windowSteps + length, [] (int step) { return step == 0; }))
                continue;
            buildKey (key, windowSteps, gaps.data() + p, length);
            // A new key is mapped to the slot that the push_back right after it fills, so the two
            // must stay together.
            auto [entry, added] = keyIndex.try_emplace (key, keyed.size());
            if (added)
                keyed.push_back ({ key, {} });
            // A window of 3 intervals spans 4 notes, hence length + 1. Because p rises, each key's
            // occurrences are already in ascending position.
            keyed[entry->second].occurrences.push_back (
                { p, length + 1, analysed[(size_t) p].startTick, analysed[(size_t) p].pitch, {} });
        }
    }
    keyIndex.clear();
    // Sorting moves the entries, so the indices in keyIndex would be stale; it is cleared first.
    // The keys are distinct, which makes this order unique, and it later settles ties in the
    // stable sorts. It is text order: P:10 comes before P:2.
    std::sort (keyed.begin(), keyed.end(), [] (const KeyedWindows& a, const KeyedWindows& b) { return a.key < b.key; });

    const auto minOccurrences = std::max (params.minOccurrences, 1);
    std::vector<Pattern> candidates;
    for (auto& windows : keyed)
    {
        auto kept = pruneOverlappingOccurrences (std::move (windows.occurrences));
        // Tested after pruning, so a figure that recurs only by overlapping itself doesn't
        // qualify.
        if ((int) kept.size() < minOccurrences)
            continue;
        const auto first = (size_t) kept.front().position;
        // Back from notes to intervals. Any occurrence could supply the values, as equal keys mean
        // equal steps and equal rounded gaps.
        const auto length = (size_t) kept.front().length - 1;
        Pattern pattern;
        pattern.intervals.assign (steps.begin() + (long) first, steps.begin() + (long) (first + length));
        pattern.rhythm.assign (gaps.begin() + (long) first, gaps.begin() + (long) (first + length));
        pattern.occurrences = std::move (kept);
        pattern.length = (int) length + 1;
        pattern.count = (int) pattern.occurrences.size();
        pattern.coverage = pattern.length * pattern.count;
        // Notes beyond the first statement. A 4-note figure heard 3 times has coverage 12 and 8
        // repeated notes; a 6-note figure heard twice also covers 12 but repeats only 6, so
        // rankByRepeats puts the first one ahead.
        pattern.repeatedNotes = (pattern.count - 1) * pattern.length;
        candidates.push_back (std::move (pattern));
    }
    keyed.clear();

    dropEnclosedCandidates (candidates);

    const auto firstStart = [] (const Pattern& p) { return p.occurrences.empty() ? 0 : p.occurrences.front().startTick; };
    if (params.rankByRepeats)
        std::stable_sort (candidates.begin(), candidates.end(), [&] (const Pattern& a, const Pattern& b)
                          {
                              if (a.repeatedNotes != b.repeatedNotes)
                                  return a.repeatedNotes > b.repeatedNotes;
                              if (a.coverage != b.coverage)
                                  return a.coverage > b.coverage;
                              return firstStart (a) < firstStart (b);
                          });
    else
        std::stable_sort (candidates.begin(), candidates.end(), [] (const Pattern& a, const Pattern& b) { return a.coverage > b.coverage; });

    // Cuts only after enclosed figures are gone and the ranking is done, so no slot goes to a
    // fragment of a longer figure that occurs at least as often.
    if (params.maxPatterns > 0 && (size_t) params.maxPatterns < candidates.size())
        candidates.resize ((size_t) params.maxPatterns);

    for (auto& pattern : candidates)
        for (auto& occurrence : pattern.occurrences)
        {
            occurrence.noteIndices.resize ((size_t) occurrence.length);
            for (int i = 0; i < occurrence.length; ++i)
            {
                const auto position = occurrence.position + i;
                // In skyline mode a position counts onsets, so it must go through skyline: if a
                // three-note chord comes first, position 1 is note 3 of the caller's list.
                occurrence.noteIndices[(size_t) i] = params.useSkyline ? skyline[(size_t) position] : position;
            }
        }

    result.patterns = std::move (candidates);
    return result;
}
} // namespace MotifExtraction
