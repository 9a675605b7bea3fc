#pragma once

#include "core/algorithms/NeuralAlgorithm.h"

// "trio_ai": re-imagines the source's first four bars as piano, bass and drums
// through the trio model: one latent vector, decoded once per variant (up to
// 8); a variant that fails fails alone. Holds only the folder of the eight
// model files; each process() call opens its own sessions, so calls may run on
// several worker threads at once.
class TrioVaeAlgorithm : public NeuralAlgorithm
{
public:
    explicit TrioVaeAlgorithm (juce::File modelFolder,
                               quillo::neural::SessionOpener openSession = quillo::neural::openRuntimeSession);

    juce::String getName() const override { return "trio_ai"; }
    juce::String getDisplayName() const override { return "AI: Piano/Bass/Drums"; }
    juce::String getFileTag() const override { return "AITrio"; }
    int getExpectedVariantCount() const override { return 3; }

private:
    std::vector<Result> generate (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;
};
