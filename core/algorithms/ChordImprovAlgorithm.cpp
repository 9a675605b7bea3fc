/*
 * Primes the melody model with the source's events, samples 64 further steps one at a time, and
 * writes only those new steps to a file for each variant. Each sampled event is fed back into the
 * model, whose state carries the melody so far, so reset, primer and sampling must run in that
 * order in each attempt. A take with too few notes or pitches is dropped and tried again, and a
 * variant that runs out of attempts still adds a failed result.
 */
#include "core/algorithms/ChordImprovAlgorithm.h"

#include "app/log/QuilloLog.h"
#include "core/algorithms/ChordImprovEncoder.h"
#include "core/algorithms/ChordImprovRnn.h"
#include "core/algorithms/NeuralRun.h"
#include "core/neural/Sampler.h"

#include <set>

namespace
{
constexpr int generatedSteps = 64;
constexpr int attemptsPerVariant = 5;
constexpr int writtenTicksPerQuarter = 480;

int drawEvent (const std::array<float, ChordImprovRnn::logitCount>& logits, double temperature, std::mt19937& engine)
{
    return Sampler::sample (logits.data(), ChordImprovRnn::logitCount, temperature, 0, 0.0, &engine);
}
} // namespace

ChordImprovAlgorithm::ChordImprovAlgorithm (juce::File model, quillo::neural::SessionOpener opener)
    : NeuralAlgorithm (std::move (model), std::move (opener), "ChordImprovAlgorithm", "chord_pitches_improv")
{
}

std::vector<BaseAlgorithm::Result> ChordImprovAlgorithm::generate (const juce::File& source, const juce::File& outputFolder,
                                                                   const Parameters& parameters)
{
    ChordImprovRnn model (modelPath(), openSession);
    const auto primer = ChordImprovEncoder::midiToMelodyEvents (source.getFullPathName().toStdString());
    const auto count = NeuralRun::variantCount (parameters.params);
    const auto temperature = NeuralRun::temperature (parameters.params, 1.0);

    std::vector<Result> results;
    for (int v = 1; v <= count; ++v)
    {
        const auto label = "var" + juce::String (v);
        // Drawing on from one engine gives a retry new events; an engine made anew for each
        // attempt would replay the rejected take.
        auto engine = NeuralRun::variantEngine (parameters.seed, v); // shared by the attempts

        bool done = false;
        for (int attempt = 1; attempt <= attemptsPerVariant && ! done; ++attempt)
        {
            model.reset();
            std::array<float, ChordImprovRnn::logitCount> logits {};
            for (const auto event : primer)
                logits = model.step (ChordImprovEncoder::encodeStep (event));
            // An empty primer still needs one model step, since the first draw would otherwise
            // read the zeros that logits starts with.
            if (primer.empty())
                logits = model.step (ChordImprovEncoder::encodeStep (ChordImprovEncoder::noEvent));

            std::vector<int> generated;
            auto next = drawEvent (logits, temperature, engine);
            for (int i = 0; i < generatedSteps; ++i)
            {
                generated.push_back (next);
                logits = model.step (ChordImprovEncoder::encodeStep (next));
                // This extra draw still uses the engine, so dropping it could change what a retry
                // samples from the same seed.
                next = drawEvent (logits, temperature, engine); // the last draw is not used
            }

            int notes = 0;
            std::set<int> pitches;
            for (const auto event : generated)
                if (event >= 2)
                {
                    ++notes;
                    pitches.insert (event + ChordImprovEncoder::pitchOffset);
                }

            // Four strikes of one pitch fail, and so do three notes of different pitches; four
            // notes over two pitches pass.
            if (notes >= 4 && pitches.size() >= 2)
            {
                const auto file = createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, {});
                ChordImprovEncoder::melodyEventsToMidi (generated, file.getFullPathName().toStdString(), writtenTicksPerQuarter);
                results.push_back (NeuralRun::succeeded (label, file));
                done = true;
            }
            else
            {
                QuilloLog::write ("ChordImprovAlgorithm: attempt " + juce::String (attempt) + " failed for " + label + " notes="
                                  + juce::String (notes) + " uniquePitches=" + juce::String ((int) pitches.size()));
            }
        }
        if (! done)
        {
            // The 5 is plain text and has to be kept equal to attemptsPerVariant by hand.
            const auto error = "chord_pitches_improv variant " + juce::String (v) + ": insufficient content after 5 attempts";
            QuilloLog::write ("ChordImprovAlgorithm: " + error);
            results.push_back (NeuralRun::failed (label, error));
        }
    }
    return results;
}
