// The trio and drum generators on contract-sized models (the tests' models,
// written here with Debian's python3-onnx), through the real runtime. Goals: one
// trio variant (eight sessions opened, 1 conductor, 12 initialiser and 192 step
// runs) under 2 s; the drum generator's primer plus 64 steps under 5 ms a step.
// Skipped without the runtime or the model writer.
#include "bench/core/NeuralBenchModels.h"
#include "core/algorithms/DrumKitRnnAlgorithm.h"
#include "core/algorithms/TrioVae.h"
#include "core/algorithms/TrioVaeAlgorithm.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// Sixteen steps of 120 ticks at 480 ticks a quarter make one 4/4 bar of sixteenth notes. The drum
// track is on channel 10 and alternates notes 36 and 42, the bass drum and closed hi-hat of
// General MIDI.
juce::File writeSource (const juce::File& folder)
{
    juce::MidiMessageSequence piano, drums;
    for (int i = 0; i < 16; ++i)
    {
        piano.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 5, (juce::uint8) 90), i * 120.0);
        piano.addEvent (juce::MidiMessage::noteOff (1, 60 + i % 5), i * 120.0 + 100.0);
        drums.addEvent (juce::MidiMessage::noteOn (10, i % 2 == 0 ? 36 : 42, (juce::uint8) 90), i * 120.0);
        drums.addEvent (juce::MidiMessage::noteOff (10, i % 2 == 0 ? 36 : 42), i * 120.0 + 60.0);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (piano);
    file.addTrack (drums);
    const auto path = folder.getChildFile ("source.mid");
    // A FileOutputStream opens an existing file at its end, so an old source would be appended to
    // instead of replaced.
    path.deleteFile();
    juce::FileOutputStream out (path);
    // Type 1 keeps piano and drums as separate tracks. The stream closes as the function returns,
    // so the file is complete before a caller reads it.
    file.writeTo (out, 1);
    return path;
}

juce::var countOf (int count)
{
    // The var takes a counted reference to the object, which is freed with the last var that holds
    // it.
    auto* object = new juce::DynamicObject();
    object->setProperty ("count", count);
    return juce::var (object);
}

// Runs the algorithm per iteration into a fresh folder; the milliseconds of the runs alone.
double timeRuns (benchmark::State& state, BaseAlgorithm& algorithm, const juce::File& source, const juce::File& folder, int count)
{
    double milliseconds = 0.0;
    for (auto _ : state)
    {
        // Emptying the folder is left out of the returned milliseconds, but the benchmark's own
        // reported time covers the whole loop body.
        const auto out = folder.getChildFile ("out");
        out.deleteRecursively();
        out.createDirectory();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto results = algorithm.process (source, out, { countOf (count), 42 });
        milliseconds += juce::Time::getMillisecondCounterHiRes() - start;
        // Checked after the clock is read. The number of results must match the request, but only
        // the first result's success is tested.
        if (results.size() != (size_t) count || ! results[0].success)
            state.SkipWithError (results.empty() ? "no result" : results[0].error.toRawUTF8());
    }
    return milliseconds;
}

void BM_TrioOneVariant (benchmark::State& state)
{
    if (quillo::bench::skipWithoutNeuralRuntime (state))
        return;
    const auto folder = quillo::bench::neuralBenchFolder ("quillo_trio_bench");
    const auto models = folder.getChildFile ("models");
    models.createDirectory();
    // Each model's kind comes from its file name: "x.onnx" gives the role "x" and the kind
    // "trio:x/". One failed write ends the benchmark before the algorithm is built.
    for (const auto& name : TrioVae::modelFileNames())
    {
        const auto role = juce::String (name).upToLastOccurrenceOf (".onnx", false, false);
        if (quillo::bench::writeBenchModel ("trio:" + role + "/", models.getChildFile (name)) == juce::File())
            return state.SkipWithError ("writing the trio models failed");
    }
    TrioVaeAlgorithm algorithm (models);
    // The source is written once, as the argument is evaluated, before any timing starts.
    const auto milliseconds = timeRuns (state, algorithm, writeSource (folder), folder, 1);
    // Each run makes one variant, so the time per iteration is the time per variant: 3000 ms over
    // two iterations gives 1500.
    state.counters["ms_per_variant"] = milliseconds / (double) state.iterations();
}

void BM_DrumPrimerAnd64Steps (benchmark::State& state)
{
    if (quillo::bench::skipWithoutNeuralRuntime (state))
        return;
    const auto folder = quillo::bench::neuralBenchFolder ("quillo_drum_bench");
    const auto model = quillo::bench::writeBenchModel ("drum_kit_rnn:peaked", folder.getChildFile ("drum_kit_rnn.onnx"));
    if (model == juce::File())
        return state.SkipWithError ("writing the drum model failed");
    DrumKitRnnAlgorithm algorithm (model);
    const auto milliseconds = timeRuns (state, algorithm, writeSource (folder), folder, 1);
    // These 80 steps must match the length of the written source: with a longer bar there,
    // ms_per_step would come out too high. A run of 400 ms gives 5 ms a step.
    const auto stepsPerRun = 16 + 64; // the source's 16 steps, then 64
    state.counters["ms_per_step"] = milliseconds / ((double) state.iterations() * stepsPerRun);
}
} // namespace

// Wall time also counts work on threads other than the benchmark's own, which CPU time of the main
// thread would miss.
BENCHMARK (BM_TrioOneVariant)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_DrumPrimerAnd64Steps)->Unit (benchmark::kMillisecond)->UseRealTime();
