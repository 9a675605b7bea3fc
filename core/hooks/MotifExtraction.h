#pragma once

#include "core/model/NoteEvent.h"

#include <vector>

// Recurring melodic figures of a note list: every window of consecutive notes is
// keyed by its pitch steps and onset gaps, so a transposed repeat is the same
// figure. Pure computation, no state between calls; any thread.
namespace MotifExtraction
{
// No defaults: every caller sets all eight.
struct Params
{
    int minLength;       // intervals; below 1 acts as 1
    int maxLength;       // intervals; capped at the analysed notes minus 1
    int maxPatterns;     // 0 or less keeps all
    int minOccurrences;  // below 1 acts as 1
    int toleranceTicks;  // gaps rounded to this grid when above 0
    int ppq;             // carried for the callers only
    bool useSkyline;     // one note per onset
    bool rankByRepeats;  // repeated notes, coverage, first start; else coverage alone
};

struct Occurrence
{
    int position = 0;  // first note in the analysed list (the skyline in skyline mode)
    int length = 0;    // notes
    int startTick = 0;
    int firstPitch = 0;
    std::vector<int> noteIndices; // into the caller's list; filled for returned patterns
};

struct Pattern
{
    std::vector<int> intervals;
    std::vector<int> rhythm;
    std::vector<Occurrence> occurrences; // non-overlapping, by ascending position
    int length = 0;
    int count = 0;
    int coverage = 0;
    int repeatedNotes = 0;
};

struct ExtractionResult
{
    std::vector<Pattern> patterns; // ranking order
};

// Notes must come in ascending start order; neither argument is changed.
ExtractionResult extract (const std::vector<MidiAlgorithms::NoteEvent>& notes, const Params& params);

// Per run of consecutive notes with one start tick, the index of its highest
// (the earliest of equal highest), in list order.
std::vector<int> skylineViewIndices (const std::vector<MidiAlgorithms::NoteEvent>& notes);
} // namespace MotifExtraction
