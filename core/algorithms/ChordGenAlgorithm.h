#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/algorithms/ChordGenAnalysis.h"
#include "core/algorithms/ChordGenProgression.h"

#include <array>
#include <utility>
#include <vector>

// "chordgen": up to eight diatonic chord accompaniments of the source's melody,
// each with its own progression, voiced close to the previous chord and below
// the melody, in one of six rhythms. Each file holds the source's tempo, meter
// and key events and one chord track. No state: any number of worker threads
// may call process() at once.
class ChordGenAlgorithm : public BaseAlgorithm
{
public:
    juce::String getName() const override { return "chordgen"; }
    juce::String getDisplayName() const override { return "Chord Generator"; }
    juce::String getFileTag() const override { return "ChordGen"; }
    int getExpectedVariantCount() const override { return 8; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    // Stacked thirds inside the major or natural minor scale; chordType "triad",
    // "7th" or "9th". raiseLeadingTone makes the minor V major.
    static std::vector<int> diatonicIntervals (int degree, bool minor, bool raiseLeadingTone, const juce::String& chordType);
    static const std::array<int, 7>& scaleOf (bool minor);
};

namespace ChordGen
{
struct Request
{
    juce::String rhythm { "1bar" };  // "follow", "2bar", "1bar", "halfbar", "block", "offbeat"
    juce::String chords { "triad" }; // "triad", "7th", "9th"
    int count = 8;                   // 1-8
};

using Voicing = std::vector<int>;
using Span = std::pair<int, int>; // start, end (exclusive)

// Defaults for every missing, mistyped or unknown value.
Request readRequest (const juce::var& parameters);

// Variant 0 draws nothing and gets 0; later ones step from the caller's seed,
// or from the clock when it is 0.
uint64_t variantSeed (uint64_t callerSeed, int v, const juce::File& source, const juce::String& fileTag);

std::vector<Voicing> voicings (const Chord& chord, int low, int high);
Voicing chooseVoicing (const std::vector<Voicing>& candidates, const Voicing& previous, int lowestPitch);
std::vector<Span> rhythmHits (const Slot& slot, const juce::String& rhythm, const std::vector<Note>& melody, int ticksPerQuarter, int barTicks);

void addChords (juce::MidiMessageSequence& sequence, const std::vector<Slot>& slots, const std::vector<Note>& melody,
                const Progression& progression, const Request& request, int keyRoot, bool minor, int channel, int velocity,
                int ticksPerQuarter, int barTicks);
} // namespace ChordGen
