#pragma once

#include "core/algorithms/NeuralAlgorithm.h"

// "melody_ai_attention": continues the source's melody by four bars (64
// sixteenth steps) through the attention melody model, up to 8 variants. Holds
// only its model file; each process() call opens its own session, so calls may
// run on several worker threads at once.
class AttentionRnnAlgorithm : public NeuralAlgorithm
{
public:
    explicit AttentionRnnAlgorithm (juce::File modelFile,
                                    quillo::neural::SessionOpener openSession = quillo::neural::openRuntimeSession);

    juce::String getName() const override { return "melody_ai_attention"; }
    juce::String getDisplayName() const override { return "AI: Melody (attention)"; }
    juce::String getFileTag() const override { return "AIAttentionMelody"; }
    int getExpectedVariantCount() const override { return 3; }

private:
    std::vector<Result> generate (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;
};
