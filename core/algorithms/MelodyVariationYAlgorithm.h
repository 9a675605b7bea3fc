#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/model/MidiPattern.h"
#include "core/model/RandomGenerator.h"

#include <utility>
#include <vector>

// "melodyvariationy": variants of rising strength in which every track is
// varied on its own: drum tracks get humanised velocities, other tracks are
// analysed (melodic, chordal or mixed; scale, chords, contour) and rewritten by
// the generator the analysis points to. No state: any number of threads may
// call process() at once, each call with its own random generator.
class MelodyVariationYAlgorithm : public BaseAlgorithm
{
public:
    using Notes = std::vector<MidiAlgorithms::NoteEvent>;

    static constexpr int maxVariants = 8;

    struct ChordInfo
    {
        int root = 0;
        juce::String quality;
        int startBeat = 0;
        int lengthBeats = 0;
    };

    struct AnalysisResult
    {
        int contentType = 0; // 0 melodic, 1 chordal, 2 mixed
        bool hasChords = false;
        std::vector<ChordInfo> chords;
        Notes melodyNotes;
        Notes chordNotes;
        juce::String scaleName { "Major" };
        int keyRoot = 0;
        int melodicContour = 4; // 0 rising, 1 falling, 2 arch, 3 valley, 4 level
        int contourRange = 0;
        bool shortChords = false;
        bool sustainedChords = false;
        double averageChordBeats = 0.0;
    };

    struct ChordDetection
    {
        bool hasChords = false;
        int contentType = 0;
        Notes melodyNotes;
        Notes chordNotes;
    };

    struct ChordAnalysis
    {
        int kind = 3; // 0 triad, 1 seventh, 2 complex, 3 fewer than three pitch classes
        juce::String name;
        int root = 0;
        std::vector<int> intervals;
        int noteCount = 0;
    };

    juce::String getName() const override { return "melodyvariationy"; }
    juce::String getDisplayName() const override { return "Melody Variation Y"; }
    juce::String getFileTag() const override { return "MelodyVariationY"; }
    juce::String getInfoText() const override { return "Generate natural melodic variations inspired by your melodies"; }
    int getExpectedVariantCount() const override { return 3; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    Result processVariant (const juce::File& source, const juce::File& outputFolder, const juce::String& strengthName, const juce::String& label,
                           MidiAlgorithms::RandomGenerator& random, double strength) const;

    // The strengths of a call: 0.6 alone, else 0.3 rising evenly to 0.9.
    static double strengthOf (int index, int count);
    static juce::String strengthNameOf (double strength);

    // Analysis; ticksPerQuarter must be at least 1.
    AnalysisResult analyzePattern (const MidiAlgorithms::MidiPattern& pattern) const;
    ChordDetection detectChordsInNotes (const Notes& notes, int ticksPerQuarter) const;
    std::pair<juce::String, int> detectScaleAndKey (const Notes& notes) const;
    std::vector<ChordInfo> analyzeHarmonicProgression (const Notes& notes, int ticksPerQuarter) const;
    std::pair<int, int> analyzeMelodicContour (const Notes& notes) const;
    ChordAnalysis analyzeChordType (const Notes& notes) const;
    // The generator name for an analysis, a strength name and the variation's first draw.
    juce::String chooseGenerator (const AnalysisResult& analysis, const juce::String& strengthName, double draw) const;

    // Generators.
    Notes createDrumVariation (const Notes& notes, MidiAlgorithms::RandomGenerator& random) const;
    Notes generateIntelligentVariation (const Notes& notes, const AnalysisResult& analysis, MidiAlgorithms::RandomGenerator& random,
                                       const juce::String& strengthName, double strength) const;
    Notes generateMelodicAnswer (const Notes& notes, const AnalysisResult& analysis, MidiAlgorithms::RandomGenerator& random, double strength) const;
    Notes developMelody (const Notes& notes, const AnalysisResult& analysis, MidiAlgorithms::RandomGenerator& random, const juce::String& strengthName,
                         double strength) const;
    Notes applyIntelligentChordVariation (const Notes& notes, double strength, MidiAlgorithms::RandomGenerator& random) const;
    Notes applyIntelligentChordVariationWithContour (const Notes& notes, const AnalysisResult& analysis, MidiAlgorithms::RandomGenerator& random,
                                                     double strength) const;
    Notes continueMixedContent (const AnalysisResult& analysis, MidiAlgorithms::RandomGenerator& random, double strength) const;

    int snapToScale (int pitch, const std::vector<int>& scale, int root) const;
    // A pitch moved by k scale degrees (k is not 0).
    int scaleStep (int pitch, int k, const std::vector<int>& scale, int root) const;
    Notes filterDissonantNotes (const Notes& group) const;
};
