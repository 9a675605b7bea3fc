/*
 * Primes the drum model with the source's steps, then generates 64 more, feeding each drawn index
 * back in as the next input. Only the new steps are written to the MIDI file, not the primer. All
 * variants of a call share one model, so each has to start with a reset and replay the whole
 * primer.
 */
#include "core/algorithms/DrumKitRnnAlgorithm.h"

#include "app/log/QuilloLog.h"
#include "core/algorithms/DrumKitRnn.h"
#include "core/algorithms/DrumsEncoder.h"
#include "core/algorithms/NeuralRun.h"
#include "core/neural/Sampler.h"

namespace
{
constexpr int generatedSteps = 64;
constexpr int writtenTicksPerQuarter = 480;

int drawIndex (const std::array<float, DrumKitRnn::logitCount>& logits, double temperature, std::mt19937& engine)
{
    return Sampler::sample (logits.data(), DrumKitRnn::logitCount, temperature, 0, 0.0, &engine);
}
} // namespace

DrumKitRnnAlgorithm::DrumKitRnnAlgorithm (juce::File model, quillo::neural::SessionOpener opener)
    : NeuralAlgorithm (std::move (model), std::move (opener), "DrumKitRnnAlgorithm", "drum_kit_rnn")
{
}

std::vector<BaseAlgorithm::Result> DrumKitRnnAlgorithm::generate (const juce::File& source, const juce::File& outputFolder,
                                                                  const Parameters& parameters)
{
    DrumKitRnn model (modelPath(), openSession);
    const auto primer = DrumsEncoder::midiToDrumEvents (source.getFullPathName().toStdString());
    const auto primerSteps = (int) primer.size();
    const auto count = NeuralRun::variantCount (parameters.params);
    const auto temperature = NeuralRun::temperature (parameters.params, 1.0);

    std::vector<Result> results;
    for (int v = 1; v <= count; ++v)
    {
        const auto label = "var" + juce::String (v);
        // A separate engine for each variant keeps a variant that stops early from shifting the
        // draws of the ones after it.
        auto engine = NeuralRun::variantEngine (parameters.seed, v);
        results.push_back (NeuralRun::guardedVariant ("DrumKitRnnAlgorithm", "drum_kit_rnn", v, [&]
        {
            model.reset(); // also after a variant that failed
            std::array<float, DrumKitRnn::logitCount> logits {};
            // Only the logits of the last primer step are used; the earlier steps matter through
            // the state they leave in the model. An empty primer would leave the logits at zero
            // for the first draw.
            for (int j = 0; j < primerSteps; ++j)
                logits = model.step (DrumsEncoder::encodeStep (DrumsEncoder::hitSetToIndex (primer[(size_t) j]), j));

            std::vector<int> generated;
            auto next = drawIndex (logits, temperature, engine);
            for (int k = 0; k < generatedSteps; ++k)
            {
                generated.push_back (next);
                // The position runs on from the primer: after 32 primer steps the generated ones
                // are encoded at 32 to 95.
                logits = model.step (DrumsEncoder::encodeStep (next, primerSteps + k));
                next = drawIndex (logits, temperature, engine); // the last draw is not used
            }

            // An index can stand for a step without hits, so pitches are counted, not steps. The
            // check comes before the output file is named, so a silent variant writes nothing.
            size_t hits = 0;
            for (const auto index : generated)
                hits += DrumsEncoder::indexToPitches (index).size();
            if (hits == 0)
            {
                const auto error = "drum_kit_rnn variant " + juce::String (v) + ": generated no notes";
                QuilloLog::write ("DrumKitRnnAlgorithm: " + error);
                return NeuralRun::failed (label, error);
            }

            const auto file = createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, {});
            DrumsEncoder::drumEventsToMidi (generated, file.getFullPathName().toStdString(), writtenTicksPerQuarter);
            return NeuralRun::succeeded (label, file);
        }));
    }
    return results;
}
