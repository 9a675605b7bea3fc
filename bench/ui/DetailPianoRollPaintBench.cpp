// The detail piano roll repainted whole at 1200 x 800 for a dense file of 5,000 notes:
// the goal is under 16 ms per paint.
#include "ui/notes/DetailPianoRollOverlay.h"

#include <benchmark/benchmark.h>

namespace
{
// 5,000 notes over 64 bars, pitches 36 to 96 on two tracks.
NotePattern denseFile()
{
    NotePattern p;
    for (int i = 0; i < 5000; ++i)
    {
        const double start = i * (256.0 / 5000.0);
        p.notes.push_back ({ start, 0.5, 36 + (i * 7) % 61, 40 + (i % 80), i % 2 });
    }
    p.lowestPitch = 36;
    p.highestPitch = 96;
    p.lastNoteEndBeats = p.lastEventBeats = 256.0;
    return p;
}

void paintRepeatedly (benchmark::State& state, NotePattern pattern)
{
    quillo::ui::WindowWorkers workers;
    DetailPianoRollOverlay overlay (std::move (pattern), {}, "Dense", workers, std::make_shared<std::atomic<bool>> (false));
    overlay.setSize (1200, 800);
    overlay.setLoopRegion (0.25, 0.5, true);
    overlay.setPlayhead (0.3f, 256.0);
    juce::Image image (juce::Image::ARGB, 1200, 800, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        overlay.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}

void DetailPianoRollPaintDense (benchmark::State& state)
{
    paintRepeatedly (state, denseFile());
    state.counters["notes"] = 5000;
}

// The same roll without notes: what the lanes, grid and controls cost alone.
void DetailPianoRollPaintEmpty (benchmark::State& state)
{
    paintRepeatedly (state, {});
}
} // namespace

BENCHMARK (DetailPianoRollPaintDense)->Unit (benchmark::kMillisecond);
BENCHMARK (DetailPianoRollPaintEmpty)->Unit (benchmark::kMillisecond);
