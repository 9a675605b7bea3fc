// The drum mutation and the chord-melody shuffle on a long song file (500 bars,
// 20,000 notes): the stack grid runs one process() per cell on a worker.
#include "bench/BenchRuns.h"
#include "core/algorithms/ChordMelodyShuffleAlgorithm.h"
#include "core/algorithms/DrumMutationAlgorithm.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// Each bar holds 24 drum notes and 16 chord notes, so 500 bars make the 20,000 notes.
constexpr int bars = 500;

void addNote (juce::MidiMessageSequence& track, int channel, int pitch, int tick, int length)
{
    track.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) 96), tick);
    track.addEvent (juce::MidiMessage::noteOff (channel, pitch), tick + length);
}

// 24 drum hits and four four-note chords per bar, the chord changing every two bars.
const juce::File& variationScratch()
{
    static const auto folder = quillo::bench::scratchFolder ("quillo_bench_variations");
    return folder;
}

juce::File longSong()
{
    const auto file = variationScratch().getChildFile ("song.mid");
    juce::MidiMessageSequence drums, chords;
    const int roots[] { 48, 53, 55, 57 };
    for (int bar = 0; bar < bars; ++bar)
    {
        // 1920 ticks are four quarter notes at the 480 set on the file below; the step, beat and
        // length values rest on the same resolution.
        const int at = bar * 1920;
        for (int step = 0; step < 16; ++step)
            addNote (drums, 10, 42, at + step * 120, 60);
        for (int beat = 0; beat < 4; ++beat)
            addNote (drums, 10, beat % 2 == 0 ? 36 : 38, at + beat * 480, 60);
        // Four rising notes, 45 to 48, fill the last beat, from tick 1440 to 1800 of the bar, on
        // top of the hits already there.
        for (int tom = 0; tom < 4; ++tom)
            addNote (drums, 10, 45 + tom, at + 1440 + tom * 120, 60);
        // Integer division holds a root for two bars, and the cycle repeats after eight. Bar 5
        // gives 5 / 2 = 2, so root 55.
        const int root = roots[(bar / 2) % 4];
        for (int beat = 0; beat < 4; ++beat)
            for (const auto interval : { 0, 4, 7, 12 })
                addNote (chords, 1, root + interval, at + beat * 480, 440);
    }
    drums.updateMatchedPairs();
    chords.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (drums);
    midi.addTrack (chords);
    // A juce::FileOutputStream on an existing file starts at its end, so without this a second
    // call would append another song to the first. The file is written anew on every call, once
    // per benchmark function run.
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

juce::File variationsFolder()
{
    // Emptied before each pass, so every pass writes into the same starting state.
    auto folder = variationScratch().getChildFile ("variations");
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Algorithm must be default constructible and have a process() that takes the source, the folder
// and the braced options, and returns something with size(). The song and the algorithm object are
// made before the loop and are not timed.
template <typename Algorithm>
void BM_Process (benchmark::State& state)
{
    const auto source = longSong();
    Algorithm algorithm;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto folder = variationsFolder();
        state.ResumeTiming();
        // The options are the same for both algorithms and in every pass. Using the result's size
        // keeps the compiler from dropping the call.
        benchmark::DoNotOptimize (algorithm.process (source, folder, { {}, 42 }).size());
    }
    // Clears the last pass's output and leaves an empty folder.
    variationsFolder();
}
BENCHMARK_TEMPLATE (BM_Process, DrumMutationAlgorithm)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (BM_Process, ChordMelodyShuffleAlgorithm)->Unit (benchmark::kMillisecond);
} // namespace
