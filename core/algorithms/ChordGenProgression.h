#pragma once

#include "core/algorithms/ChordGenAnalysis.h"
#include "core/model/RandomGenerator.h"

#include <array>
#include <vector>

// The chord of every slot for one chord generator variant: the seven diatonic
// chords scored against the slot's melody, a dynamic programme over the slots,
// and noise and usage penalties that set later variants apart. Pure functions
// of their arguments; one Search belongs to one call on one thread.
namespace ChordGen
{
struct Chord
{
    int degree = 0;            // 0 = I .. 6 = vii
    std::vector<int> intervals; // semitones above the root
    int rootPitchClass = 0;
};

using Progression = std::vector<int>; // one degree per slot
using UsageCounts = std::vector<std::array<int, 7>>; // per slot, how often earlier variants chose each degree

Chord chordFor (int degree, int keyRoot, bool minor, bool raiseLeadingTone, const juce::String& chordType);
double fitScore (const Slot& slot, const Chord& chord);
// fitScore plus the degree's prior.
double score (const Slot& slot, const Chord& chord);

// One attempt with one usage penalty; v is the 0-based variant number.
Progression chooseProgression (const Context& context, const juce::String& chordType, int v, MidiAlgorithms::RandomGenerator& random,
                               const UsageCounts& usage, double penalty);

// The variants of one call: each asks for its progression in turn, and one
// equal to an earlier variant's is searched again with a stronger penalty.
class ProgressionSearch
{
public:
    explicit ProgressionSearch (const Context& context);

    Progression next (const juce::String& chordType, int v, MidiAlgorithms::RandomGenerator& random);

    const UsageCounts& usageCounts() const { return usage; }
    const std::vector<Progression>& historySoFar() const { return history; }

private:
    const Context& context;
    UsageCounts usage;
    std::vector<Progression> history;
};
} // namespace ChordGen
