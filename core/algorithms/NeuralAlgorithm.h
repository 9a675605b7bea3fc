#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/neural/NeuralSession.h"

// What every model-driven algorithm holds: where its model is (a file, or the
// trio's folder) and how sessions are opened. process() opens its own session
// per call, so calls may run on several worker threads at once.
class NeuralAlgorithm : public BaseAlgorithm
{
public:
    // Never throws a standard exception: a run that fails as a whole is its one
    // "var1" result, "<errorTag> failed: " + the message.
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) final;

protected:
    // Tests pass an opener of their own; the product uses the real runtime.
    NeuralAlgorithm (juce::File model, quillo::neural::SessionOpener opener, juce::String logName, juce::String errorTag);

    virtual std::vector<Result> generate (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) = 0;

    // The model's path as the runtime wrappers take it.
    std::string modelPath() const { return modelLocation.getFullPathName().toStdString(); }

    const quillo::neural::SessionOpener openSession;

private:
    const juce::File modelLocation;
    const juce::String logName, errorTag;
};
