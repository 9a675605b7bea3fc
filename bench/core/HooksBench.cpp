// The hook finder on an 8000-note four-channel song (what the hooks panel and the
// tool program wait for) and the motif extractor on a 20,000-note line, where
// every window is a candidate key and each candidate is checked against the
// longer ones. Goal: under 500 ms each.
#include "bench/BenchRuns.h"
#include "core/algorithms/MotifExtractorAlgorithm.h"
#include "core/hooks/HookFinder.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <random>

namespace
{
using MidiAlgorithms::NoteEvent;

// A lead made of one-bar phrases drawn from a small stock, most repeated, some
// varied, so that figures recur the way songs repeat them.
std::vector<NoteEvent> leadLine (int notes, int channel, int lowPitch, std::mt19937& random)
{
    std::vector<std::vector<int>> stock;
    for (int s = 0; s < 12; ++s)
    {
        std::vector<int> steps;
        for (int i = 0; i < 8; ++i)
            steps.push_back ((int) (random() % 9) - 4);
        stock.push_back (steps);
    }
    std::vector<NoteEvent> line;
    int pitch = lowPitch + 12;
    for (int bar = 0; (int) line.size() < notes; ++bar)
    {
        auto steps = stock[random() % stock.size()];
        if (random() % 4 == 0)
            steps[random() % steps.size()] += 2;
        for (int i = 0; i < 8 && (int) line.size() < notes; ++i)
        {
            pitch = std::clamp (pitch + steps[(size_t) i], lowPitch, lowPitch + 24);
            line.push_back ({ pitch, bar * 1920 + i * 240, 200, 80 + (int) (random() % 40), channel });
        }
    }
    return line;
}

std::vector<NoteEvent> fourChannelSong (int total)
{
    std::mt19937 random (7);
    std::vector<NoteEvent> notes;
    for (const auto& [channel, low] : { std::pair { 0, 60 }, std::pair { 1, 36 }, std::pair { 2, 52 }, std::pair { 9, 36 } })
    {
        const auto part = leadLine (total / 4, channel, low, random);
        notes.insert (notes.end(), part.begin(), part.end());
    }
    std::stable_sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.startTick < b.startTick; });
    return notes;
}

void BM_HookFinderFind (benchmark::State& state)
{
    const auto notes = fourChannelSong (8000);
    const HookScorer::KeyInfo key { 0, false };
    for (auto _ : state)
        benchmark::DoNotOptimize (HookFinder::find (notes, 480, { { 0, 4, 4 } }, &key, {}).patterns.size());
}
BENCHMARK (BM_HookFinderFind)->Unit (benchmark::kMillisecond);

juce::File hooksFolder()
{
    return quillo::bench::scratchFolder ("quillo-bench-motifs");
}

juce::File longLine (const juce::File& folder)
{
    std::mt19937 random (11);
    juce::MidiMessageSequence track;
    for (const auto& note : leadLine (20000, 0, 60, random))
    {
        track.addEvent (juce::MidiMessage::noteOn (1, note.pitch, (juce::uint8) note.velocity), note.startTick);
        track.addEvent (juce::MidiMessage::noteOff (1, note.pitch), note.startTick + note.durationTicks);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    const auto file = folder.getChildFile ("long_line.mid");
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

void BM_MotifExtractorProcess (benchmark::State& state)
{
    const auto folder = hooksFolder();
    const auto source = longLine (folder);
    MotifExtractorAlgorithm algorithm;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto out = folder.getChildFile ("out");
        out.deleteRecursively();
        out.createDirectory();
        state.ResumeTiming();
        benchmark::DoNotOptimize (algorithm.process (source, out, { {}, 42 }).size());
    }
    folder.deleteRecursively();
}
BENCHMARK (BM_MotifExtractorProcess)->Unit (benchmark::kMillisecond);
} // namespace
