// The grid's transform-thumbnail worker over sixteen cells of 2,000 notes with key
// shift and stack chord fit both on (goal: under 150 ms a run).
#include "ui/midistack/GridTransformThumbs.h"

#include "bench/BenchRuns.h"

#include <benchmark/benchmark.h>

namespace
{
// Writes one chord file for each cell of a 4 x 4 grid plus a separate anchor file, then times the
// transform worker over all sixteen cells. The files and the cell list are built once, outside the
// timed loop, and each pass gets an empty run to fill. Within a file, four notes share each start
// and chords come every 240 ticks: from base pitch 60 the first is 60, 65, 70, 75 and the next 61,
// 66, 71, 76.
juce::File writeNotes (const juce::File& target, int count, int basePitch)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < count; ++i)
    {
        const int pitch = basePitch + (i * 5) % 19;
        const double start = (i / 4) * 240.0;
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), start);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), start + 200.0);
    }
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    target.deleteFile();
    juce::FileOutputStream out (target);
    file.writeTo (out);
    return target;
}

void BM_TransformThumbnailWorker (benchmark::State& state)
{
    const auto folder = quillo::bench::scratchFolder ("quillo-grid-thumbs-bench");
    KeyShiftProcessor::KeyShiftParams shift;
    shift.enabled = true;
    shift.algorithm = 0;
    shift.targetRoot = 2;
    shift.scaleIntervals = { 0, 2, 4, 5, 7, 9, 11 };

    std::vector<quillo::ui::gridjobs::TransformCell> cells;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            MidiStack::Cell cell;
            cell.state = MidiStack::Cell::Filled;
            // r * 4 + c gives each cell its own file, c0.mid to c15.mid. The base pitch rises by 6
            // a row, from 40 to 58.
            cell.filePath = writeNotes (folder.getChildFile ("c" + juce::String (r * 4 + c) + ".mid"), 2000, 40 + r * 6).getFullPathName();
            cells.push_back ({ r, c, cell, shift, true });
        }
    quillo::master::AnchorResolution anchor;
    anchor.found = true;
    anchor.row = 2;
    anchor.cell.state = MidiStack::Cell::Filled;
    anchor.cell.filePath = writeNotes (folder.getChildFile ("anchor.mid"), 256, 60).getFullPathName();

    for (auto _ : state)
    {
        quillo::ui::gridjobs::TransformRun run;
        // The callback always answers false.
        quillo::ui::gridjobs::runTransforms (cells, anchor, [] { return false; }, run);
        // Sixteen results alone would not show that chords were found in the anchor, so both are
        // checked.
        if (run.results.size() != 16 || ! run.anchorHasChords)
            state.SkipWithError ("not every cell was transformed");
        benchmark::DoNotOptimize (run);
    }
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (BM_TransformThumbnailWorker)->Unit (benchmark::kMillisecond)->UseRealTime();
