#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quillo::bench
{
// The reference figures for the galaxy layout: umap-learn 0.5.3 run as a black box by
// bench/core/umap_reference.py on the same prepared vectors and settings, when a Python
// with umap-learn is on this machine (QUILLO_BENCH_UMAP_REFERENCE=off skips it); else the
// figures recorded on the development machine. The benchmark's thread.
struct UmapReference
{
    bool measured = false;
    double seconds = 0.0;
    std::vector<float> embedding; // 2 floats per row when measured
    juce::String note;

    // rows: count rows of dims floats, row-major.
    static UmapReference run (const std::vector<float>& rows, int dims, int epochs);

    // The figure recorded for a point count that was measured, if any.
    static std::optional<double> recordedSeconds (int count);
};
} // namespace quillo::bench
