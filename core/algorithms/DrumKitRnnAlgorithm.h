#pragma once

#include "core/algorithms/NeuralAlgorithm.h"

// "drums_ai": continues the source's drum pattern by four bars (64 sixteenth
// steps) through the drum model, up to 8 variants; a variant that fails fails
// alone. Holds only its model file; each process() call opens its own session,
// so calls may run on several worker threads at once.
class DrumKitRnnAlgorithm : public NeuralAlgorithm
{
public:
    explicit DrumKitRnnAlgorithm (juce::File modelFile,
                                  quillo::neural::SessionOpener openSession = quillo::neural::openRuntimeSession);

    juce::String getName() const override { return "drums_ai"; }
    juce::String getDisplayName() const override { return "AI: Drums"; }
    juce::String getFileTag() const override { return "AIDrums"; }
    int getExpectedVariantCount() const override { return 3; }

private:
    std::vector<Result> generate (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;
};
