// The track-rewriting variations on a 50,000-note melody file: one shrink/expand
// variant at factor 2 and one Markov variant per filter family.
#include "bench/BenchRuns.h"
#include "core/algorithms/MelodyVariationMarkovAlgorithm.h"
#include "core/algorithms/ShrinkExpandAlgorithm.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr int noteCount = 50000;

// Both benchmarks share this folder: the static is set up on the first call and keeps its value
// for the rest of the process.
const juce::File& rewriteScratch()
{
    static const auto folder = quillo::bench::scratchFolder ("quillo_bench_track_rewrite");
    return folder;
}

juce::File melodySong()
{
    const auto file = rewriteScratch().getChildFile ("melody.mid");
    // A file already in the folder is returned as it is, so a change to the notes below shows only
    // once the old file is gone.
    if (file.existsAsFile())
        return file;
    juce::MidiMessageSequence track;
    const int steps[] { 0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5, 4, 2 };
    for (int i = 0; i < noteCount; ++i)
    {
        // A 14-note run up and down a major scale, raised by 0, 2 or 4 semitones every ten runs.
        // Note 140 starts a run one step up: 60 + 0 + 2 = 62. Pitches stay within 60 to 76.
        const auto pitch = 60 + steps[i % 14] + (i / 140 % 3) * 2;
        const auto tick = i * 120;
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) (70 + (i * 7) % 50)), tick);
        // Lengths cycle through 100, 160 and 220 ticks against a spacing of 120, so two notes in
        // three overlap the next one.
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), tick + 100 + (i % 3) * 60);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

juce::File rewriteFolder()
{
    // Deleting before creating gives every pass an empty folder, so output of an earlier pass
    // can't pile up or change the work.
    auto folder = rewriteScratch().getChildFile ("variants");
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

void BM_ShrinkExpandFactor2 (benchmark::State& state)
{
    const auto source = melodySong();
    const ShrinkExpandAlgorithm algorithm;
    for (auto _ : state)
    {
        // Emptying the folder is disk work that does not belong to the algorithm, so the clock
        // stands still for it.
        state.PauseTiming();
        const auto folder = rewriteFolder();
        state.ResumeTiming();
        benchmark::DoNotOptimize (algorithm.processWithFactor (source, folder, 2.0).success);
    }
    // Removes what the last pass wrote; the empty folder and the melody file stay.
    rewriteFolder();
}
BENCHMARK (BM_ShrinkExpandFactor2)->Unit (benchmark::kMillisecond);

void BM_MarkovVariant (benchmark::State& state)
{
    static const char* const filters[] { "random", "weak-velocity", "offbeat", "density-based", "melodic-contour", "harmonic-importance" };
    const auto source = melodySong();
    const MelodyVariationMarkovAlgorithm algorithm;
    MelodyVariationMarkovAlgorithm::MarkovParams params;
    params.randomness = 0.3;
    params.filterStrength = 0.6;
    // The benchmark argument is an index into filters, with no range check. DenseRange (0, 5)
    // below covers the six entries, so a new filter needs a wider range there too.
    params.filterType = filters[state.range (0)];
    params.tonalStrength = 0.4;
    params.lengthVariation = 0.2;
    state.SetLabel (params.filterType.toStdString());
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto folder = rewriteFolder();
        // A new generator with the same seed for each pass, so no pass starts from a state that an
        // earlier one left behind.
        MidiAlgorithms::RandomGenerator random (42);
        state.ResumeTiming();
        benchmark::DoNotOptimize (algorithm.processVariant (source, folder, params, "v1", random).success);
    }
    rewriteFolder();
}
BENCHMARK (BM_MarkovVariant)->DenseRange (0, 5)->Unit (benchmark::kMillisecond);
} // namespace
