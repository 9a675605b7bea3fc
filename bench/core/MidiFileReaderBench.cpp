// Reading files of many held notes and timing files of many tempo changes: our
// reader and tempo walk against the framework's (quadratic) ones, at sizes the
// framework still finishes.
#include "core/midi/MidiFileReader.h"
#include "core/midi/MidiTempoMap.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// One track of note-ons of one note without any note-off, a tick apart.
juce::MemoryBlock unclosedNoteOns (int count)
{
    juce::MidiMessageSequence track;
    // Pitch and channel stay the same, so every note-on after the first repeats a note that is
    // still held.
    for (int i = 0; i < count; ++i)
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), (double) i);
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    // Written to memory, so the benchmarks measure parsing without any disk access.
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

// Tempos alternate between 500000 and 400000 microseconds a quarter (120 and 150 BPM), so each
// event is a real change. Note i sits at tick 10i + 5, between two changes: note 3 at tick 35
// follows four tempo events.
juce::MidiFile manyTempos (int count)
{
    juce::MidiMessageSequence conductor, notes;
    for (int i = 0; i < count; ++i)
    {
        conductor.addEvent (juce::MidiMessage::tempoMetaEvent (i % 2 == 0 ? 500000 : 400000), 10.0 * i);
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10.0 * i + 5.0);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (conductor);
    file.addTrack (notes);
    return file;
}

void BM_ReadUnclosedNoteOns (benchmark::State& state)
{
    const auto bytes = unclosedNoteOns ((int) state.range (0));
    for (auto _ : state)
    {
        // A new file object each time, so no iteration starts with tracks read by an earlier one.
        juce::MidiFile file;
        benchmark::DoNotOptimize (MidiFileReader::read (bytes.getData(), bytes.getSize(), file, true).ok);
    }
}
// The first two sizes are shared with the framework's benchmark for comparison; the largest runs
// on our reader only.
BENCHMARK (BM_ReadUnclosedNoteOns)->Arg (10000)->Arg (40000)->Arg (150000)->Unit (benchmark::kMillisecond);

void BM_FrameworkReadUnclosedNoteOns (benchmark::State& state)
{
    const auto bytes = unclosedNoteOns ((int) state.range (0));
    for (auto _ : state)
    {
        juce::MidiFile file;
        // The false makes the stream read from the block without copying it, so the block must
        // outlive the stream. A new stream is needed per iteration, as reading moves its position.
        juce::MemoryInputStream in (bytes, false);
        benchmark::DoNotOptimize (file.readFrom (in, true));
    }
}
// At quadratic cost, four times the notes take about sixteen times as long, so each size runs
// once.
BENCHMARK (BM_FrameworkReadUnclosedNoteOns)->Arg (10000)->Arg (40000)->Unit (benchmark::kMillisecond)->Iterations (1);

void BM_TicksToSeconds (benchmark::State& state)
{
    const auto source = manyTempos ((int) state.range (0));
    for (auto _ : state)
    {
        // The conversion overwrites the timestamps in place, so each iteration needs its own copy;
        // a second pass would take seconds for ticks. The copy is timed here and in the
        // framework's benchmark alike.
        auto file = source;
        MidiTempoMap::convertTicksToSeconds (file);
        benchmark::DoNotOptimize (file.getLastTimestamp());
    }
}
BENCHMARK (BM_TicksToSeconds)->Arg (5000)->Arg (20000)->Arg (77249)->Unit (benchmark::kMillisecond);

void BM_FrameworkTicksToSeconds (benchmark::State& state)
{
    const auto source = manyTempos ((int) state.range (0));
    for (auto _ : state)
    {
        auto file = source;
        file.convertTimestampTicksToSeconds();
        benchmark::DoNotOptimize (file.getLastTimestamp());
    }
}
BENCHMARK (BM_FrameworkTicksToSeconds)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
