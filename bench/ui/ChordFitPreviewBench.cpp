// The Chord Fit panel's preview refresh on the message thread: a 20,000-note
// source read, fitted on a four-bar reference and drawn into a note pattern
// should stay under 50 ms. The work the refresh does, without a window (the
// panel refreshes only while it shows, and a bench has no X error handler).
#include "bench/BenchRuns.h"
#include "master/processor/MasterProcessor.h"
#include "ui/chordfit/ChordFitPreview.h"

#include <benchmark/benchmark.h>

namespace
{
juce::File writeMidi (const juce::File& file, const std::vector<std::array<int, 3>>& notes)
{
    juce::MidiMessageSequence track;
    for (const auto& [pitch, start, length] : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), start);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), start + length);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

void refreshPreviewOfALargeSource (benchmark::State& state)
{
    const auto folder = quillo::bench::scratchFolder ("quillo-chordfit-bench");
    std::vector<std::array<int, 3>> chords;
    const int roots[] = { 60, 65, 67, 60 };
    for (int bar = 0; bar < 4; ++bar)
        for (const int step : { 0, 4, 7 })
            chords.push_back ({ roots[bar] + step, bar * 1920, 1920 });
    const auto reference = writeMidi (folder.getChildFile ("ref.mid"), chords);
    std::vector<std::array<int, 3>> notes;
    for (int i = 0; i < 20000; ++i)
        notes.push_back ({ 48 + (i * 7) % 36, i * 120, 110 });
    const auto source = writeMidi (folder.getChildFile ("big.mid"), notes);

    QuilloMasterProcessor processor;
    const auto data = processor.buildChordDataForFile (reference);
    size_t count = 0;
    for (auto _ : state)
    {
        const auto fitted = ChordFitPreview::fit (source, *data, "nearest", true);
        const auto pattern = ChordFitPreview::buildPattern (fitted.sequence, fitted.ppq);
        count = pattern.notes.size();
        benchmark::DoNotOptimize (count);
    }
    state.counters["notes"] = (double) count;
    folder.deleteRecursively();
}
BENCHMARK (refreshPreviewOfALargeSource)->Unit (benchmark::kMillisecond)->Iterations (quillo::bench::smokeRuns (10));
} // namespace
