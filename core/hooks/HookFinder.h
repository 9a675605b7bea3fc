#pragma once

#include "core/hooks/BarGrid.h"
#include "core/hooks/HookClip.h"
#include "core/hooks/HookScorer.h"
#include "core/hooks/MotifExtraction.h"

#include <vector>

// The hooks of one MIDI file: up to four cards (recurring figures with a score
// and a window of whole bars) and one hidden gem. The hooks panel calls find()
// on a pool thread and the tool program on its request thread; it shares no
// mutable data, so any number of threads may call it at once.
namespace HookFinder
{
// The user's hook settings, passed as they are.
struct Knobs
{
    int minLen = 3;       // notes
    int maxLen = 12;      // notes
    int tolerance = 2;    // rhythm tolerance step 0-3
    int minFrequency = 2; // occurrences
};

struct Result
{
    std::vector<MotifExtraction::Pattern> patterns; // card order; positions -1, note indices into the full list
    std::vector<int> scores;                        // HookScorer total times 100
    std::vector<HookClip::Clip> clips;
    std::vector<int> gemNotes;                      // note indices, landing note included
    int gemStartTick = 0;
    int gemScore = -1;
    bool hasGem = false;
    HookClip::Clip gemClip;
};

// Extraction reads at most this many notes (the earliest), so one large file
// cannot stall a caller's only worker.
constexpr int kMaxExtractedNotes = 8000;

// Notes in ascending start order; the meters as the file gives them; key may be null.
Result find (const std::vector<MidiAlgorithms::NoteEvent>& notes, int ppq, const std::vector<BarGrid::Meter>& meters,
             const HookScorer::KeyInfo* key, const Knobs& knobs);

// 1: ppq/8, 2: ppq/4, 3: ppq/2, any other step 0.
int toleranceStepToTicks (int step, int ppq);

// The extraction parameters of find(), with at most four patterns.
MotifExtraction::Params buildParams (const Knobs& knobs, int ppq);
} // namespace HookFinder
