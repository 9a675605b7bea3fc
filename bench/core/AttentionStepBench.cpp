// Three 64-step variants of the attention melody algorithm on a contract-sized
// model (the test's "peaked" model, written here with Debian's python3-onnx),
// through the real runtime. Goal: under 5 ms a model step. Skipped without the
// runtime or the model writer.
#include "bench/core/NeuralBenchModels.h"
#include "core/algorithms/AttentionRnnAlgorithm.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
juce::File attentionFolder()
{
    return quillo::bench::neuralBenchFolder ("quillo_attention_bench");
}

juce::File peakedModel()
{
    return quillo::bench::writeBenchModel ("peaked", attentionFolder().getChildFile ("attention_peaked.onnx"));
}

juce::File source()
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 16; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 5, (juce::uint8) 90), i * 120.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + i % 5), i * 120.0 + 100.0);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    const auto path = attentionFolder().getChildFile ("source.mid");
    path.deleteFile();
    juce::FileOutputStream out (path);
    file.writeTo (out, 0);
    return path;
}

void BM_AttentionThreeVariants (benchmark::State& state)
{
    if (quillo::bench::skipWithoutNeuralRuntime (state))
        return;
    const auto model = peakedModel();
    if (model == juce::File())
    {
        state.SkipWithError ("writing the attention model failed");
        return;
    }
    AttentionRnnAlgorithm algorithm (model);
    const auto input = source();
    auto* count = new juce::DynamicObject();
    count->setProperty ("count", 3);
    const BaseAlgorithm::Parameters parameters { juce::var (count), 42 };

    const auto stepsPerRun = 3 * (16 + 64); // primer steps plus 64, per variant
    double milliseconds = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto folder = attentionFolder().getChildFile ("out");
        folder.deleteRecursively();
        folder.createDirectory();
        const auto results = algorithm.process (input, folder, parameters);
        if (results.size() != 3 || ! results[0].success)
            state.SkipWithError (results.empty() ? "no result" : results[0].error.toRawUTF8());
        milliseconds += juce::Time::getMillisecondCounterHiRes() - start; // the folder set-up is not counted
    }
    state.counters["ms_per_step"] = milliseconds / ((double) state.iterations() * stepsPerRun);
}
} // namespace

BENCHMARK (BM_AttentionThreeVariants)->Unit (benchmark::kMillisecond)->UseRealTime();
