#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quillo::bench
{
// The reference figures for the galaxy layout: umap-learn run as a black box by
// bench/core/umap_reference.py on the same prepared vectors and settings, in the same run
// (QUILLO_BENCH_UMAP_REFERENCE=off skips it, for runs that only check the benchmarks
// work). Without a Python with umap-learn it fails, and note says why: figures of
// another machine or build compare with nothing. The benchmark's thread.
struct UmapReference
{
    bool measured = false;
    bool switchedOff = false;
    double seconds = 0.0;
    std::vector<float> embedding; // 2 floats per row when measured
    juce::String note;

    // rows: count rows of dims floats, row-major.
    static UmapReference run (const std::vector<float>& rows, int dims, int epochs);
};
} // namespace quillo::bench
