// One 200 x 40 file tile of a dense chord file, painted the way table rows and
// grid cells repaint: paints per second, and heap allocations per paint once the
// first paint has sized the renderer's buffers (the goal is none).
#include "ui/notes/NoteThumbnailRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define QUILLO_BENCH_COUNTS_MALLOC 1
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
namespace
{
// The framework's buffers come from malloc directly, so malloc is what is counted
// (operator new ends there too); only the benchmark's own thread counts.
thread_local bool countMallocs = false;
thread_local long long mallocCount = 0;
} // namespace
extern "C" void* malloc (size_t size)
{
    if (countMallocs)
        ++mallocCount;
    return __libc_malloc (size);
}
extern "C" void* calloc (size_t count, size_t size)
{
    if (countMallocs)
        ++mallocCount;
    return __libc_calloc (count, size);
}
extern "C" void* realloc (void* p, size_t size)
{
    if (countMallocs)
        ++mallocCount;
    return __libc_realloc (p, size);
}
#else
 #define QUILLO_BENCH_COUNTS_MALLOC 0
#endif

namespace
{
// Sixteen bars of five-note chords on every beat with eighth-note stabs between.
NotePattern denseChordPattern()
{
    NotePattern pattern;
    const int roots[] = { 48, 53, 55, 50 };
    for (int beat = 0; beat < 64; ++beat)
    {
        const int root = roots[(beat / 4) % 4];
        for (const int offset : { 0, 7, 12, 16, 19 })
        {
            pattern.notes.push_back ({ (double) beat, 1.0, root + offset, 70 + (beat % 5) * 10, 0 });
            pattern.notes.push_back ({ beat + 0.5, 0.25, root + offset + 12, 60, 1 });
        }
    }
    for (const auto& note : pattern.notes)
    {
        pattern.lowestPitch = std::min (pattern.lowestPitch, note.pitch);
        pattern.highestPitch = std::max (pattern.highestPitch, note.pitch);
        pattern.lastNoteEndBeats = std::max (pattern.lastNoteEndBeats, note.startBeats + note.lengthBeats);
    }
    pattern.lastEventBeats = pattern.lastNoteEndBeats;
    return pattern;
}

void NoteThumbnailPaintDenseTile (benchmark::State& state)
{
    const auto pattern = denseChordPattern();
    const NoteThumbnailRenderer::Style style;
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    const juce::Rectangle<int> bounds { 0, 0, 200, 40 };
    {
        juce::Graphics g (image);
        NoteThumbnailRenderer::paint (g, bounds, pattern, style, -1.0f, 64.0, false, 0.0f, 1.0f, false, false);
    }

#if QUILLO_BENCH_COUNTS_MALLOC
    mallocCount = 0;
#endif
    for (auto _ : state)
    {
        juce::Graphics g (image);
#if QUILLO_BENCH_COUNTS_MALLOC
        countMallocs = true;
#endif
        NoteThumbnailRenderer::paint (g, bounds, pattern, style, 0.4f, 64.0, false, 0.0f, 1.0f, false, false);
#if QUILLO_BENCH_COUNTS_MALLOC
        countMallocs = false;
#endif
        benchmark::DoNotOptimize (image.getPixelAt (100, 20));
    }
#if QUILLO_BENCH_COUNTS_MALLOC
    state.counters["allocs/paint"] = benchmark::Counter ((double) mallocCount / (double) state.iterations());
#endif
    state.counters["paints/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["notes"] = (double) pattern.notes.size();
}
} // namespace

BENCHMARK (NoteThumbnailPaintDenseTile)->Unit (benchmark::kMicrosecond);
