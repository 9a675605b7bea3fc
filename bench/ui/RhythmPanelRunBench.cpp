// The rhythm panel's full run (every style pattern with its companion part and
// every rework, files written) and one rework recompute on the cached source.
#include "bench/BenchRuns.h"
#include "ui/rhythm/RhythmRuns.h"

#include <benchmark/benchmark.h>

namespace
{
// Kick, snare and sixteenth hats on channel 10 at 480 ticks per quarter note, 4/4.
juce::File writeDrumFile (const juce::File& folder, int bars)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    for (int bar = 0; bar < bars; ++bar)
        for (int step = 0; step < 16; ++step)
        {
            // A 4/4 bar is 4 x 480 = 1920 ticks and a sixteenth is 120, so step 4 of bar 1 falls
            // at 1920 + 480 = 2400.
            const double tick = bar * 1920.0 + step * 120.0;
            // Each step holds one note: kick on steps 0 and 8, snare on 4 and 12, hats on the
            // other twelve. The louder velocity, on every fourth step, therefore falls on the
            // kicks and snares.
            const int note = step % 8 == 0 ? 36 : step % 8 == 4 ? 38 : 42;
            track.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) (step % 4 == 0 ? 100 : 70)), tick);
            track.addEvent (juce::MidiMessage::noteOff (10, note), tick + 60.0);
        }
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    const auto target = folder.getChildFile ("drums_" + juce::String (bars) + ".mid");
    juce::FileOutputStream out (target);
    // A JUCE output stream opens an existing file at its end, so it is rewound and cut before
    // writing.
    out.setPosition (0);
    out.truncate();
    file.writeTo (out);
    return target;
}

juce::File rhythmFolder()
{
    return quillo::bench::scratchFolder ("quillo-bench-rhythm");
}

// Describes a run with the whole default request list. Its output goes to a subfolder named after
// the generation, so generation 3 writes under "3".
RhythmRuns::JobInput fullRun (const juce::File& source, const juce::File& folder, int generation)
{
    RhythmRuns::JobInput input;
    input.generation = generation;
    input.sourcePath = source.getFullPathName();
    input.typeText = "drums";
    input.outputFolder = folder.getChildFile (juce::String (generation));
    input.requests = RhythmRuns::buildRequests ({}, {});
    return input;
}

// 8 bars (128 notes) and 500 bars (8,000 notes).
void BM_RhythmFullRun (benchmark::State& state)
{
    const auto folder = rhythmFolder();
    const auto source = writeDrumFile (folder, (int) state.range (0));
    int generation = 0;
    for (auto _ : state)
    {
        // A new cache each pass keeps the source from being carried over, and the rising
        // generation gives each pass its own output folder.
        RhythmRuns::SourceCache cache;
        benchmark::DoNotOptimize (RhythmRuns::runRows (fullRun (source, folder, ++generation), cache).rows.size());
    }
    state.SetLabel (juce::String (state.range (0) * 16).toStdString() + " notes");
    folder.deleteRecursively();
}
BENCHMARK (BM_RhythmFullRun)->Arg (8)->Arg (500)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_RhythmReworkRecompute (benchmark::State& state)
{
    const auto folder = rhythmFolder();
    const auto source = writeDrumFile (folder, 8);
    RhythmRuns::SourceCache cache;
    // An untimed full run fills the cache that the timed recomputes share.
    RhythmRuns::runRows (fullRun (source, folder, 1), cache);
    int revision = 0;
    for (auto _ : state)
    {
        auto input = fullRun (source, folder, 1);
        // The source and generation stay those of the first run; only the revision rises.
        input.revision = ++revision;
        // One rework replaces the full list. Its number changes on every pass, within 30 to 69:
        // revision 1 gives 31, 39 gives 69 and 40 gives 30.
        input.requests = { RhythmRuns::reworkRequest ("simplify", {}, 30 + revision % 40, true) };
        benchmark::DoNotOptimize (RhythmRuns::runRows (std::move (input), cache).rows.size());
    }
    folder.deleteRecursively();
}
BENCHMARK (BM_RhythmReworkRecompute)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
