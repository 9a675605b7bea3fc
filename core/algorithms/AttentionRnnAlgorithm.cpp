/*
 * Continues a melody with a recurrent model: the source becomes a list of events, the model is
 * stepped through them to build up its state, and then 64 events are drawn one by one, each fed
 * back before the next draw. All variants share one model, so every attempt resets it and replays
 * the primer. An attempt with too little content is dropped and retried, and each variant ends in
 * one result, good or failed.
 */
#include "core/algorithms/AttentionRnnAlgorithm.h"

#include "app/log/QuilloLog.h"
#include "core/algorithms/AttentionEncoder.h"
#include "core/algorithms/AttentionRnn.h"
#include "core/algorithms/NeuralRun.h"
#include "core/neural/Sampler.h"

#include <random>
#include <set>

namespace
{
constexpr int generatedSteps = 64;
constexpr int attemptsPerVariant = 5;
constexpr int writtenTicksPerQuarter = 480;

// Appends the event and steps the model on it; the logits of the step.
std::array<float, AttentionRnn::logitCount> stepOn (AttentionRnn& model, std::vector<int>& history, int event)
{
    // The event goes in before encoding, because encodeInput is pointed at the last index of the
    // history.
    history.push_back (event);
    return model.step (AttentionEncoder::encodeInput (history, (int) history.size() - 1));
}

int drawEvent (const std::array<float, AttentionRnn::logitCount>& logits, const std::vector<int>& history, double temperature,
               std::mt19937& engine)
{
    // The label is decoded against the history, so that must still end with the event that
    // produced these logits.
    return AttentionEncoder::decodeLabel (Sampler::sample (logits.data(), AttentionRnn::logitCount, temperature, 0, 0.0, &engine), history);
}
} // namespace

AttentionRnnAlgorithm::AttentionRnnAlgorithm (juce::File model, quillo::neural::SessionOpener opener)
    : NeuralAlgorithm (std::move (model), std::move (opener), "AttentionRnnAlgorithm", "attention_rnn")
{
}

std::vector<BaseAlgorithm::Result> AttentionRnnAlgorithm::generate (const juce::File& source, const juce::File& outputFolder,
                                                                    const Parameters& parameters)
{
    // The constructor throws when the model cannot be opened or breaks its contract, so in that
    // case no variant is tried and no results are returned.
    AttentionRnn model (modelPath(), openSession);
    const auto primer = AttentionEncoder::midiToMelodyEvents (source.getFullPathName().toStdString());
    const auto count = NeuralRun::variantCount (parameters.params);
    const auto temperature = NeuralRun::temperature (parameters.params, 0.8);

    std::vector<Result> results;
    for (int v = 1; v <= count; ++v)
    {
        const auto label = "var" + juce::String (v);
        // Made once per variant, outside the attempt loop, so a retry goes on with fresh draws; an
        // engine rebuilt from the same seed could repeat the attempt that just failed.
        auto engine = NeuralRun::variantEngine (parameters.seed, v);

        Result result;
        result.variantLabel = label;
        result.success = false;
        for (int attempt = 1; attempt <= attemptsPerVariant && ! result.success; ++attempt)
        {
            model.reset();
            std::vector<int> history;
            std::array<float, AttentionRnn::logitCount> logits {};
            for (const auto event : primer)
                logits = stepOn (model, history, event);
            // An empty primer still needs one step, or the first draw would work from all-zero
            // logits and an empty history.
            if (primer.empty())
                logits = stepOn (model, history, AttentionEncoder::noEvent);

            std::vector<int> generated;
            auto next = drawEvent (logits, history, temperature, engine);
            for (int i = 0; i < generatedSteps; ++i)
            {
                // Only drawn events are collected, so the written file holds the continuation
                // without the primer.
                generated.push_back (next);
                logits = stepOn (model, history, next);
                next = drawEvent (logits, history, temperature, engine); // the last draw is not used
            }

            int notes = 0;
            std::set<int> pitches;
            // Negative events carry no pitch and are not counted: 60, -2, 60, -1, 64 gives three
            // notes on two pitches, which is one note short of passing.
            for (const auto event : generated)
                if (event >= 0)
                {
                    ++notes;
                    pitches.insert (event);
                }

            if (notes >= 4 && pitches.size() >= 2)
            {
                // The file name is chosen only after an attempt has passed, so failed attempts
                // leave no file behind.
                const auto file = createOutputFile (outputFolder, source.getFileName(), getFileTag(), label, {});
                AttentionEncoder::melodyEventsToMidi (generated, file.getFullPathName().toStdString(), writtenTicksPerQuarter);
                result.outputPath = file.getFullPathName();
                result.success = true;
            }
            else
            {
                QuilloLog::write ("AttentionRnnAlgorithm: attempt " + juce::String (attempt) + " failed for " + label + " notes="
                                  + juce::String (notes) + " uniquePitches=" + juce::String ((int) pitches.size()));
            }
        }
        if (! result.success)
        {
            result.error = "attention_rnn variant " + juce::String (v) + ": insufficient content after 5 attempts";
            QuilloLog::write ("AttentionRnnAlgorithm: " + result.error);
        }
        results.push_back (result);
    }
    return results;
}
