#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/model/NoteEvent.h"
#include "core/model/RandomGenerator.h"

#include <vector>

// "bassfromchord": writes eight bass lines in different styles under the
// chords of a source part. Every non-drum track with chords is replaced by its
// bass line; drum and chordless tracks are copied unchanged. No state: several
// runs may go at once on any worker threads, each with its own random sources.
class BassFromChordAlgorithm : public BaseAlgorithm
{
public:
    enum class BassPatternType
    {
        Root = 0,
        Walking = 1,
        Lowest = 2,
        Rolling8 = 3,
        Rolling16 = 4,
        Korvan = 5,
        Arpeggio = 6,
        Syncopated = 7
    };

    struct BassGenerationParams
    {
        BassPatternType patternType = BassPatternType::Root;
        double density = 1.0;     // style-specific: length factor or chance a step plays
        bool passingNotes = false; // walking: a passing note before a leap
        int ticksPerQuarter = 480;
    };

    struct ChordGroup
    {
        int startTick = 0;
        std::vector<MidiAlgorithms::NoteEvent> notes;
        int durationTicks = 0; // of the longest note
    };

    using Notes = std::vector<MidiAlgorithms::NoteEvent>;
    using Groups = std::vector<ChordGroup>;

    juce::String getName() const override { return "bassfromchord"; }
    juce::String getDisplayName() const override { return "Bass from Chord"; }
    juce::String getFileTag() const override { return "BassFromChord"; }
    juce::String getInfoText() const override { return "Extract bass notes from chord progressions"; }
    int getExpectedVariantCount() const override { return 8; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    Result processVariant (const juce::File& source, const juce::File& outputFolder, const juce::String& label,
                           MidiAlgorithms::RandomGenerator& random, const BassGenerationParams& params) const;

    static BassGenerationParams getParamsForVariant (int variantNumber);
    static juce::String generateVariantLabel (int variantNumber, BassPatternType type);

    static Groups detectChords (const Notes& notes, int ticksPerQuarter);
    static Notes generateBassLine (const Groups& groups, const BassGenerationParams& params, MidiAlgorithms::RandomGenerator& random);
    static MidiAlgorithms::NoteEvent estimateRootNote (const Notes& notes);
    static int chooseBassPitch (const Notes& notes, int previousPitch);

    static Notes extractRootNotes (const Groups& groups, const BassGenerationParams& params);
    static Notes createWalkingBass (const Groups& groups, const BassGenerationParams& params, MidiAlgorithms::RandomGenerator& random);
    static Notes extractLowestNotes (const Groups& groups, const BassGenerationParams& params);
    static Notes createRollingBass (const Groups& groups, const BassGenerationParams& params, MidiAlgorithms::RandomGenerator& random);
    static Notes createKorvanBass (const Groups& groups, const BassGenerationParams& params, MidiAlgorithms::RandomGenerator& random);
    static Notes createArpeggioBass (const Groups& groups, const BassGenerationParams& params);
    static Notes createSyncopatedBass (const Groups& groups, const BassGenerationParams& params);

    // Kept for callers that compare variants; process() writes every variant.
    static bool areVariationsTooSimilar (const Notes& a, const Notes& b);
};
