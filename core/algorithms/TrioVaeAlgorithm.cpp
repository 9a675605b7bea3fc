/*
 * Encodes the source once and decodes the resulting latent vector once per variant, writing one
 * MIDI file for each. The variants share the model and the latent and differ by their random
 * engine.
 */
#include "core/algorithms/TrioVaeAlgorithm.h"

#include "app/log/QuilloLog.h"
#include "core/algorithms/NeuralRun.h"
#include "core/algorithms/TrioEncoder.h"
#include "core/algorithms/TrioVae.h"

namespace
{
constexpr int writtenTicksPerQuarter = 480;
}

TrioVaeAlgorithm::TrioVaeAlgorithm (juce::File folder, quillo::neural::SessionOpener opener)
    : NeuralAlgorithm (std::move (folder), std::move (opener), "TrioVaeAlgorithm", "trio_4bar")
{
}

std::vector<BaseAlgorithm::Result> TrioVaeAlgorithm::generate (const juce::File& source, const juce::File& outputFolder,
                                                               const Parameters& parameters)
{
    TrioVae model (modelPath(), openSession);
    // Runs outside the per-variant guard: an unreadable source or a bad model folder ends generate
    // with an exception instead of failing one variant.
    const auto latent = model.encode (TrioEncoder::encode (source.getFullPathName().toStdString()));
    const auto count = NeuralRun::variantCount (parameters.params);
    const auto temperature = NeuralRun::temperature (parameters.params, 1.0);

    std::vector<Result> results;
    for (int v = 1; v <= count; ++v)
    {
        results.push_back (NeuralRun::guardedVariant ("TrioVaeAlgorithm", "trio_4bar", v, [&]
        {
            const auto label = "var" + juce::String (v);
            // A fresh engine from the seed and the variant number, so the draws of variant 1 do
            // not shift those of variant 2.
            auto engine = NeuralRun::variantEngine (parameters.seed, v);
            const auto tokens = model.decode (latent, temperature, engine);
            const auto file = createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, {});
            // The file is written before the count is known, so a result of 0 is reported as a
            // failure although a file exists.
            if (TrioEncoder::decode (tokens, file.getFullPathName().toStdString(), writtenTicksPerQuarter) == 0)
            {
                // The written file (tracks, names, tempo and programs) stays.
                const auto error = "trio_4bar variant " + juce::String (v) + ": generated no notes";
                QuilloLog::write ("TrioVaeAlgorithm: " + error);
                return NeuralRun::failed (label, error);
            }
            return NeuralRun::succeeded (label, file);
        }));
    }
    return results;
}
