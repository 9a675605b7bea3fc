#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/drums/DrumTrackClassifier.h"
#include "core/model/MidiPattern.h"
#include "core/model/RandomGenerator.h"

#include <array>
#include <vector>

// "drum_mutation": eight subtractive variants of a drum file, by drum role
// (hats, ornaments, snare, kick), skeletons and bar-by-bar build-up and
// strip-down. No state: any number of worker threads may call process() at once.
class DrumMutationAlgorithm : public BaseAlgorithm
{
public:
    // In result order; the stack picks by index within intensity buckets 0-1, 2-4 and 5-7.
    static constexpr std::array<const char*, 8> kVariantNames { "less_hats",        "less_ornaments", "no_snare", "no_kick",
                                                                "skel_alternating", "skeleton",       "build_up", "strip_down" };

    using Lane = std::vector<int>;

    juce::String getName() const override { return "drum_mutation"; }
    juce::String getDisplayName() const override { return "Drum Mutation"; }
    juce::String getFileTag() const override { return "DrumMut"; }
    juce::String getInfoText() const override { return "Subtractive drum variations across 3 intensity buckets (8 variants total)"; }
    int getExpectedVariantCount() const override { return 8; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    static void applyVelocityPolish (MidiAlgorithms::MidiPattern& pattern, MidiAlgorithms::RandomGenerator& random, int amount);
    static void applyDropLane (MidiAlgorithms::MidiPattern& pattern, const Lane& lane);
    static void applyReduceToSkeleton (MidiAlgorithms::MidiPattern& pattern, const Lane& kick, const Lane& backbeat);
    static bool applyAlternatingSkeleton (MidiAlgorithms::MidiPattern& pattern, const Lane& kick, const Lane& backbeat, int resolution);
    static bool applyBuildUp (MidiAlgorithms::MidiPattern& pattern, const DrumTrackClassifier::LaneInfo& lanes, int resolution);
    static bool applyStripDown (MidiAlgorithms::MidiPattern& pattern, const DrumTrackClassifier::LaneInfo& lanes, int resolution);

    Result writeVariant (const MidiAlgorithms::MidiPattern& pattern, int resolution, const juce::File& source, const juce::File& outputFolder,
                         const juce::String& label, const juce::String& seedText) const;
};
