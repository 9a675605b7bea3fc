#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/model/NoteEvent.h"
#include "core/model/RandomGenerator.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

// "melodyvariationmarkov": regenerates every track of two or more notes from a
// first-order Markov table of its own notes (same rhythm, new pitches and
// velocities), thins the result with one of six event filters and writes all
// tracks into a new type 1 file. No state: any number of threads may call
// process() at once, each call with its own random generator.
class MelodyVariationMarkovAlgorithm : public BaseAlgorithm
{
public:
    using Notes = std::vector<MidiAlgorithms::NoteEvent>;
    using MarkovParams = MidiAlgorithms::MarkovParams;

    // One call can write no more variants than this ("count" comes from outside).
    static constexpr int maxVariants = 64;

    struct MarkovState
    {
        int pitch = 0;
        int interOnset = 0;
        int velocityDelta = 0; // clamped to -64..64
        uint8_t durationClass = 0;
        uint8_t barSlot = 0;

        auto key() const { return std::tie (pitch, interOnset, velocityDelta, durationClass, barSlot); }
        bool operator== (const MarkovState& other) const { return key() == other.key(); }
        bool operator< (const MarkovState& other) const { return key() < other.key(); }
    };

    struct Transition
    {
        int pitch = 0;
        int interOnset = 0;
        int velocityDelta = 0;
        uint8_t durationClass = 0;
        uint8_t barSlot = 0;
        double weight = 0.0; // a count while building, a probability once built

        MarkovState state() const { return { pitch, interOnset, velocityDelta, durationClass, barSlot }; }
    };

    using TransitionTable = std::map<MarkovState, std::vector<Transition>>;

    struct KeyInfo
    {
        int root = 0;
        bool isMajor = true;
        std::vector<int> scalePitchClasses;
    };

    struct PhrasePoint
    {
        size_t noteIndex = 0;
        double strength = 0.0;
    };

    juce::String getName() const override { return "melodyvariationmarkov"; }
    juce::String getDisplayName() const override { return "Melody Variation Markov"; }
    juce::String getFileTag() const override { return "MelodyVariationMarkov"; }
    juce::String getInfoText() const override { return "Introduce melody variations based on statistical analysis"; }
    int getExpectedVariantCount() const override { return 3; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    Result processVariant (const juce::File& source, const juce::File& outputFolder, const MarkovParams& params, const juce::String& label,
                           MidiAlgorithms::RandomGenerator& random) const;

    // The model; q is ticks per quarter note and must be at least 1.
    TransitionTable buildTransitionTable (const Notes& notes, int q) const;
    KeyInfo detectKey (const Notes& notes) const;
    std::vector<PhrasePoint> detectPhrasePoints (const Notes& notes, int q) const;
    size_t findNearestPhrasePoint (const std::vector<PhrasePoint>& points, size_t target) const;
    double getTonalWeight (int pitch, const KeyInfo& key, double tonalStrength) const;
    int getCadencePitch (const KeyInfo& key, MidiAlgorithms::RandomGenerator& random) const;
    MarkovState chooseWeightedRandomWithTonality (const std::vector<Transition>& transitions, const std::vector<int>& recentPitches,
                                                  const KeyInfo& key, const MarkovParams& params, MidiAlgorithms::RandomGenerator& random) const;
    Notes generateMarkovSequence (const Notes& notes, const TransitionTable& table, const MarkovParams& params, int q,
                                  MidiAlgorithms::RandomGenerator& random) const;

    // The event filters.
    Notes applyEventFilter (const Notes& events, double strength, const juce::String& filterType, int q,
                            MidiAlgorithms::RandomGenerator& random) const;
    Notes applyMelodicContourFilter (const Notes& events, MidiAlgorithms::RandomGenerator& random) const;
    Notes applyHarmonicImportanceFilter (const Notes& events, const KeyInfo& key, double strength, MidiAlgorithms::RandomGenerator& random) const;
    // Filters a generated sequence at falling strengths until enough of it is left.
    Notes applyDensityRule (const Notes& sequence, const MarkovParams& params, int q, MidiAlgorithms::RandomGenerator& random) const;
};
