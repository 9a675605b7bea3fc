#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/rhythmrun/RhythmTransformRun.h"

// "rhythm_transform": one rhythm style pattern or one rework of the source's
// drums, chosen by a strictly checked parameter object and run through the
// rhythm-transform engine, which writes the file. No state: any number of
// worker threads may call process() at once.
class RhythmTransformAlgorithm : public BaseAlgorithm
{
public:
    juce::String getName() const override { return "rhythm_transform"; }
    juce::String getDisplayName() const override { return "Rhythm Transform"; }
    int getExpectedVariantCount() const override { return 1; }
    bool requiresParameters() const override { return true; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    // Fills the engine's request from the parameter object; the first failure's
    // text, or empty when the object selects one transform.
    static juce::String readRequest (const juce::var& parameters, RhythmTransformRun::Request& request);
};
