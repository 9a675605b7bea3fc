// Publishing a finished file (lock, stage copy, two parses, two hashes, no-replace
// rename) at the admission limit, and a full 64-file variation export with a
// generator that costs nothing, so the figures are the publishing path's own.
#include "bench/BenchRuns.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/cores/MidiReadable.h"
#include "mcp/cores/VariationExportCore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// Returns an empty folder of that name under one root shared by the whole process. A second call
// with the same name deletes what the first one left, so a caller must be done with the old
// contents.
juce::File scratchFolder (const char* name)
{
    // The initialiser runs once, on the first call, so XDG_DATA_HOME is set before the benchmarks
    // here publish anything.
    static const juce::File root = []
    {
        auto folder = quillo::bench::scratchFolder ("quillo-bench-publish");
        // The publish lock lives in the data folder: keep it out of the user's.
        ::setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    auto folder = root.getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// A dense one-track file just under 5 MiB: notes, as a long drum take would be.
juce::File writeNearLimitFile (const juce::File& file)
{
    juce::MidiMessageSequence track;
    // Each pass writes two events of 4 bytes: one for the delta time of 15 ticks and three for the
    // message, as the status byte changes between on and off. That makes 620,000 x 8 = 4,960,000
    // bytes, below the 5,242,880 of 5 MiB. A delta above 127 ticks would take a second byte and
    // push the file over.
    for (int i = 0; i < 620000; ++i)
    {
        const double tick = i * 30.0;
        track.addEvent (juce::MidiMessage::noteOn (10, 36 + i % 12, (juce::uint8) (40 + i % 80)), tick);
        track.addEvent (juce::MidiMessage::noteOff (10, 36 + i % 12), tick + 15.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // A juce::FileOutputStream on an existing file writes on from its end, so a leftover file
    // would be extended instead of replaced.
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

// One distinct small file per variant, eight per run.
quillo::mcp::ExportGenerationRun freeRun (uint64_t seed, const juce::File& folder)
{
    quillo::mcp::ExportGenerationRun run;
    run.success = true;
    for (int v = 0; v < 8; ++v)
    {
        // Gives each variant of each seed its own number: seed 1 has 8 to 15, seed 2 has 16 to 23.
        const auto base = seed * 8 + (uint64_t) v;
        // The pitches below repeat every 40 numbers, so the velocity moves on by one at each
        // repeat. Numbers 0 and 40 both start on note 48, but with velocities 30 and 31. Pitch and
        // velocity together repeat after 40 x 90 = 3,600 numbers.
        const auto velocity = (juce::uint8) (30 + (base / 40) % 90);
        juce::MidiMessageSequence track;
        for (int n = 0; n < 16; ++n)
        {
            const int note = 48 + (int) ((base + (uint64_t) n) % 40);
            track.addEvent (juce::MidiMessage::noteOn (1, note, velocity), n * 120.0);
            track.addEvent (juce::MidiMessage::noteOff (1, note), n * 120.0 + 60.0);
        }
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        // The names are the same in every run, so two runs into one folder overwrite each other's
        // files.
        const auto file = folder.getChildFile ("v" + juce::String (v) + ".mid");
        quillo::mcp::writeMidiFile (midi, file, 1);
        run.variants.push_back ({ file.getFullPathName(), "v" + juce::String (v), {}, true, false });
    }
    return run;
}
} // namespace

static void BM_PublishAtomicAtLimit (benchmark::State& state)
{
    const auto sources = scratchFolder ("sources");
    const auto outDir = scratchFolder ("out");
    const auto source = writeNearLimitFile (sources.getChildFile ("big.mid"));
    // Hashed once before the loop, so this pass over the file is not part of the measured publish.
    const auto hash = quillo::mcp::hashFileHex (source);
    state.counters["bytes"] = (double) source.getSize();

    for (auto _ : state)
    {
        const auto result = quillo::mcp::publishAtomic (source, outDir, "Big.mid", hash, quillo::mcp::CollisionPolicy::AltName);
        if (result.status != quillo::mcp::PublishResult::Created)
            state.SkipWithError (result.error.toRawUTF8());
        state.PauseTiming();
        // Frees the name again, untimed. Otherwise Big.mid would be taken from the second
        // iteration on, and the collision policy would decide the outcome.
        juce::File (result.path).deleteFile();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_PublishAtomicAtLimit)->Unit (benchmark::kMillisecond);

// The admission check alone: the part of a publish that parses.
static void BM_AdmissionCheckAtLimit (benchmark::State& state)
{
    const auto source = writeNearLimitFile (scratchFolder ("admission").getChildFile ("big.mid"));
    for (auto _ : state)
    {
        juce::String reason;
        benchmark::DoNotOptimize (quillo::mcp::validateMidiReadable (source, reason));
    }
}
BENCHMARK (BM_AdmissionCheckAtLimit)->Unit (benchmark::kMillisecond);

static void BM_VariationExport64 (benchmark::State& state)
{
    // The seed file is the first variant of a free run, renamed. The other seven stay beside it in
    // the seed folder.
    const auto seed = scratchFolder ("seed").getChildFile ("Seed.mid");
    freeRun (1, seed.getParentDirectory());
    seed.getSiblingFile ("v0.mid").moveFileTo (seed);
    const auto work = scratchFolder ("work");

    for (auto _ : state)
    {
        state.PauseTiming();
        // Emptied before each export, so files of the previous iteration cannot collide with the
        // 64 new ones.
        const auto outDir = scratchFolder ("export");
        state.ResumeTiming();

        quillo::mcp::VariationExportArgs args;
        args.seedPath = seed.getFullPathName();
        args.algorithmId = "melody_rnn";
        args.outputFolder = outDir.getFullPathName();
        args.count = 64;
        args.seed = 1;
        args.workRoot = work;
        // The callback stands in for the generator: it ignores both strings and passes on the seed
        // and the folder. At eight variants a run, 64 files take at least eight calls.
        const auto outcome = quillo::mcp::runVariationExport (
            args, "2.3.1", [] (const juce::String&, const juce::String&, uint64_t s, const juce::File& folder) { return freeRun (s, folder); });
        if (outcome.created != 64)
            state.SkipWithError (outcome.error.toRawUTF8());
    }
}
BENCHMARK (BM_VariationExport64)->Unit (benchmark::kMillisecond);
