/*
 * Holds the wiring shared by model-driven algorithms. process() passes the derived class's
 * generate() to NeuralRun::guarded by reference, and the call finishes before the captured
 * arguments go out of scope.
 */
#include "core/algorithms/NeuralAlgorithm.h"

#include "core/algorithms/NeuralRun.h"

NeuralAlgorithm::NeuralAlgorithm (juce::File location, quillo::neural::SessionOpener opener, juce::String log,
                                  juce::String tag)
    : openSession (std::move (opener)), modelLocation (std::move (location)), logName (std::move (log)), errorTag (std::move (tag))
{
}

std::vector<BaseAlgorithm::Result> NeuralAlgorithm::process (const juce::File& source, const juce::File& outputFolder,
                                                             const Parameters& parameters)
{
    return NeuralRun::guarded (logName, errorTag, [&] { return generate (source, outputFolder, parameters); });
}
