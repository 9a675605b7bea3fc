// The message-thread render of a grid cell dragged out by its handle: a 20,000-note
// cell read, shifted an octave, cut to a loop over the whole pattern and written to the drag cache;
// it should stay under 30 ms.
#include "bench/BenchRuns.h"
#include "ui/midistack/GridCellDragRender.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

namespace
{
juce::File writeCellFile (const juce::File& folder)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence track;
    for (int n = 0; n < 20000; ++n)
    {
        const double at = n * 60.0;
        track.addEvent (juce::MidiMessage::noteOn (1 + n % 4, 36 + (n * 7) % 60, (juce::uint8) 100).withTimeStamp (at));
        track.addEvent (juce::MidiMessage::noteOff (1 + n % 4, 36 + (n * 7) % 60).withTimeStamp (at + 50.0));
    }
    midi.addTrack (track);
    const auto file = folder.getChildFile ("Dense.mid");
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out, 1);
    return file;
}

void GridCellDragRenderTwentyThousandNotes (benchmark::State& state)
{
    const auto root = quillo::bench::scratchFolder ("quillo-cell-drag-bench");
    root.createDirectory();
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = writeCellFile (root).getFullPathName();
    cell.octaveOffset = -1;
    cell.tempo = 124;
    cell.loopLenBeats = 2500.0; // the whole pattern: every note goes through
    const KeyShiftProcessor::KeyShiftParams off;
    const auto cache = root.getChildFile ("DragCache");
    for (auto _ : state)
        benchmark::DoNotOptimize (GridCellDragRender::fileToDrag (cell, off, cache));
    root.deleteRecursively();
}
} // namespace

BENCHMARK (GridCellDragRenderTwentyThousandNotes)->Unit (benchmark::kMillisecond);
