#pragma once

#include "core/algorithms/BaseAlgorithm.h"

// "mirror": the source's pitches flipped around an axis, its time reversed, or
// both, written from the raw MIDI events so everything else in the file stays.
// Drum notes (channel 10) keep their pitches. No state: any number of worker
// threads may call process() at once.
class MirrorAlgorithm : public BaseAlgorithm
{
public:
    juce::String getName() const override { return "mirror"; }
    juce::String getDisplayName() const override { return "Mirror"; }
    juce::String getFileTag() const override { return "Mirror"; }
    juce::String getInfoText() const override { return "Flip pitches, reverse time, or both"; }
    int getExpectedVariantCount() const override { return 1; }
    bool requiresParameters() const override { return true; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;
};
