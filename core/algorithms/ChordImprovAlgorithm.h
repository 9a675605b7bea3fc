#pragma once

#include "core/algorithms/NeuralAlgorithm.h"

// "melody_ai_chords": continues the source's melody by four bars (64 sixteenth
// steps) through the chord-conditioned melody model, every step over the C major
// triad, up to 8 variants. Holds only its model file; each process() call opens
// its own session, so calls may run on several worker threads at once.
class ChordImprovAlgorithm : public NeuralAlgorithm
{
public:
    explicit ChordImprovAlgorithm (juce::File modelFile,
                                   quillo::neural::SessionOpener openSession = quillo::neural::openRuntimeSession);

    juce::String getName() const override { return "melody_ai_chords"; }
    juce::String getDisplayName() const override { return "AI: Melody (Chords)"; }
    juce::String getFileTag() const override { return "AIChordsMelody"; }
    int getExpectedVariantCount() const override { return 3; }

private:
    std::vector<Result> generate (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;
};
