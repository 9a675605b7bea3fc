// Filling the grid: a random set chosen on the 100,000-file synthetic library (the
// message thread's whole call), and loading a set of sixteen cells whose files are
// on disk (the whole call; the cell repair inside the processor lock is most of it).
#include "app/paths/PathProvider.h"
#include "bench/library/SyntheticLibrary.h"
#include "core/stack/MidiStackModel.h"
#include "core/stack/MidiStackSetFiles.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
using quillo::bench::SyntheticLibrary;

// Times only buildRandomSetForGrid: the library is fetched and its connection opened before the
// loop, and a failure of either skips the benchmark instead of timing an empty grid.
void BM_RandomSetOnTheSyntheticLibrary (benchmark::State& state)
{
    const auto& library = SyntheticLibrary::get();
    QuilloMasterProcessor processor;
    if (! library.ready || ! processor.getLibraryOperations().openConnection (library.file))
    {
        state.SkipWithError ("no synthetic library");
        return;
    }
    size_t placed = 0;
    for (auto _ : state)
    {
        const auto placements = processor.buildRandomSetForGrid (false);
        // Overwritten on each run, so the counter reports the size of the last set, not a sum or
        // an average.
        placed = placements.size();
        benchmark::DoNotOptimize (placements.data());
    }
    state.counters["placements"] = (double) placed;
}
BENCHMARK (BM_RandomSetOnTheSyntheticLibrary)->Unit (benchmark::kMillisecond);

// Writes 64 notes 120 ticks apart, which is 7,680 ticks or 16 quarters at 480 ticks each. The row
// picks the channel and the column shifts the pitches, so the sixteen files all differ.
juce::File writeCellFile (const juce::File& folder, int row, int column)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 64; ++i)
    {
        // Pitches stay within 36 to 83: in column 2, note 10 gives (50 + 2) % 48 = 4, so 40. The
        // note-off must repeat the same formula to end the right note.
        track.addEvent (juce::MidiMessage::noteOn (row + 1, 36 + (i * 5 + column) % 48, (juce::uint8) 100), i * 120.0);
        track.addEvent (juce::MidiMessage::noteOff (row + 1, 36 + (i * 5 + column) % 48), i * 120.0 + 100.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    const auto file = folder.getChildFile ("cell-" + juce::String (row) + "-" + juce::String (column) + " Am.mid");
    juce::FileOutputStream out (file);
    if (out.openedOk())
    {
        // A JUCE output stream opens an existing file at its end. The folder is kept between
        // calls, so without the rewind and truncate a repeat call would append a second MIDI file
        // to the first.
        out.setPosition (0);
        out.truncate();
        midi.writeTo (out, 1);
    }
    return file;
}

// The cell files and the set file are written before the loop, so their cost stays out of the
// measured time.
void BM_SixteenCellSetLoad (benchmark::State& state)
{
    QuilloMasterProcessor processor;
    const auto folder = PathProvider::forUser().dataFolder.getChildFile ("bench-set-cells");
    folder.createDirectory();
    MidiStackModel model;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            MidiStack::Cell cell;
            cell.state = MidiStack::Cell::Filled;
            cell.filePath = writeCellFile (folder, row, column).getFullPathName();
            model.setCell (row, column, cell);
        }
    const auto setFile = MidiStackSetFiles::fileForSetName ("Bench Sixteen");
    if (! model.saveToFile (setFile))
    {
        state.SkipWithError ("set not written");
        return;
    }
    // The same processor loads the same set each time, so later runs start from what the previous
    // load left behind.
    for (auto _ : state)
        processor.loadSet (setFile);
}
BENCHMARK (BM_SixteenCellSetLoad)->Unit (benchmark::kMillisecond);
} // namespace
