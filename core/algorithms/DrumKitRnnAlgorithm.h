#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/neural/NeuralSession.h"

// "drums_ai": continues the source's drum pattern by four bars (64 sixteenth
// steps) through the drum model, up to 8 variants; a variant that fails fails
// alone. Holds only its model file; each process() call opens its own session,
// so calls may run on several worker threads at once.
class DrumKitRnnAlgorithm : public BaseAlgorithm
{
public:
    // Tests pass an opener of their own; the product uses the real runtime.
    explicit DrumKitRnnAlgorithm (juce::File modelFile,
                                  quillo::neural::SessionOpener openSession = quillo::neural::openRuntimeSession);

    juce::String getName() const override { return "drums_ai"; }
    juce::String getDisplayName() const override { return "AI: Drums"; }
    juce::String getFileTag() const override { return "AIDrums"; }
    int getExpectedVariantCount() const override { return 3; }

    // Never throws a standard exception.
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

private:
    std::vector<Result> generate (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters);

    const juce::File modelFile;
    const quillo::neural::SessionOpener openSession;
};
