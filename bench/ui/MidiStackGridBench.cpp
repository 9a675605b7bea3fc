// The MidiStack grid view on a full grid of sixteen loaded cells: the editor's
// 20 ms refresh when nothing changed (a string compare, goal under 50 us), and a
// whole paint at 800 x 600 with every thumbnail ready (goal under 8 ms), and a
// pointer sweep over the grid with two live Receivers (goal under 20 us a move;
// hover never waits on the registry lock).
#include "bench/BenchRuns.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "master/processor/MasterProcessor.h"

#include "core/stack/MidiStackModel.h"
#include "registry/SessionRegistry.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/session/WindowSession.h"

#include <benchmark/benchmark.h>

namespace
{
// Times the grid component's refresh, paint and mouse-move handling on sixteen loaded cells. Each
// benchmark builds its own FullGrid, which writes the cell files, loads them through the
// processor, refreshes the grid and waits for the note patterns, all before the timed loop starts.
// Row, column, voice and beat all shift the pitch, so the cells differ: row 1, column 2, voice 1,
// beat 6 gives 48 + 7 + 2 + 4 + 1 = 62.
juce::File writeCellFile (const juce::File& folder, int row, int column)
{
    juce::MidiMessageSequence track;
    for (int beat = 0; beat < 32; ++beat)
        for (int voice = 0; voice < 3; ++voice)
        {
            const int pitch = 48 + row * 7 + column + voice * 4 + beat % 5;
            track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), beat * 480.0);
            track.addEvent (juce::MidiMessage::noteOff (1, pitch), beat * 480.0 + 360.0);
        }
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    auto target = folder.getChildFile ("cell" + juce::String (row) + juce::String (column) + ".mid");
    juce::FileOutputStream out (target);
    out.setPosition (0);
    out.truncate();
    file.writeTo (out);
    return target;
}

// The constructor's order matters: cells are loaded first, refresh then brings them into the
// snapshot, and the snapshot's cells supply the keys and paths for the pattern requests.
struct FullGrid
{
    FullGrid()
    {
        folder.createDirectory();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                processor.loadFileIntoGridCell (row, column, writeCellFile (folder, row, column), -1, 120, "C", 0.0, 0.0);
        grid.setSize (800, 600);
        grid.refresh();
        for (const auto& row : grid.getSnapshot().cells)
            for (const auto& cell : row)
                cache.request (cellPatternKey (cell), cell.filePath, juce::File (cell.filePath).getLastModificationTime().toMilliseconds());
        // Runs the message loop in 10 ms slices, for at most 200 slices or about 2 s, and stops
        // early once every pattern is ready. Running out of time raises no error here, so a
        // benchmark that needs the patterns must call allReady itself, as the paint one does.
        for (int i = 0; i < 200 && ! allReady(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    ~FullGrid() { folder.deleteRecursively(); }

    // Looks patterns up under the same cellPatternKey that the constructor requested them with;
    // the two must match or this never turns true.
    bool allReady() const
    {
        for (const auto& row : grid.getSnapshot().cells)
            for (const auto& cell : row)
                if (cache.getReady (cellPatternKey (cell)) == nullptr)
                    return false;
        return true;
    }

    // Each member is built from ones above it: the session from the processor, the cache from the
    // session's workers, the grid from both. Keep this order, as members are constructed from top
    // to bottom and destroyed in reverse.
    juce::File folder = quillo::bench::scratchFolder ("quillo-grid-bench");
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    NotePatternCache cache { session.workers() };
    MidiStackGridComponent grid { session.grid(), session.toolSettings(), session.library(), session.output(), session.controllerInput(), cache, session.workers(),
                                  std::make_shared<std::atomic<bool>> (false) };
};

void BM_GridRefreshUnchanged (benchmark::State& state)
{
    // The constructor has already refreshed once after loading, so the timed calls find nothing
    // new.
    FullGrid full;
    for (auto _ : state)
        full.grid.refresh();
}
BENCHMARK (BM_GridRefreshUnchanged)->Unit (benchmark::kMicrosecond);

void BM_GridPaintFull800x600 (benchmark::State& state)
{
    FullGrid full;
    if (! full.allReady())
        state.SkipWithError ("patterns did not load");
    juce::Image image (juce::Image::ARGB, 800, 600, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        full.grid.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_GridPaintFull800x600)->Unit (benchmark::kMillisecond);

void BM_GridMouseMoveSweep (benchmark::State& state)
{
    FullGrid full;
    full.processor.prepareToPlay (48000.0, 512);
    for (const char* name : { "Bass", "Keys" })
    {
        auto& registry = *full.processor.getSessionRegistry();
        const auto token = juce::Uuid().toString();
        // Claiming with a fresh token yields a slot and uuid, which adoptReceiver then ties to
        // this processor's session id.
        const auto claim = registry.claimReceiverSlot ({}, token, name);
        registry.adoptReceiver (claim.slot, claim.uuid, token, full.processor.getSessionId(), -1);
    }
    // The refresh in FullGrid's constructor ran before the two Receivers existed, so the grid
    // needs another one.
    full.grid.refresh();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // The events are made ahead so that only mouseMove is timed. Steps of 7 down and 13 across
    // give 86 x 62 = 5,332 positions, swept row by row and repeated from the start when used up.
    std::vector<juce::MouseEvent> moves;
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 13)
        {
            const juce::Point<float> p ((float) x, (float) y);
            moves.emplace_back (source, p, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &full.grid, &full.grid,
                                juce::Time(), p, juce::Time(), 0, false);
        }
    size_t i = 0;
    for (auto _ : state)
    {
        full.grid.mouseMove (moves[i]);
        i = (i + 1) % moves.size();
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_GridMouseMoveSweep)->Unit (benchmark::kMicrosecond);
} // namespace
