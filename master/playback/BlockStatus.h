#pragma once

#include <atomic>
#include <cstdint>

namespace quillo::master
{
// The audio thread's per-block status words and alignment counters, which the
// audition state report turns into log lines. The audio thread alone writes them;
// the message thread only reads.
struct BlockStatus
{
    std::atomic<int32_t> target { -1 }; // the audition output target of the last block; -1 before any
    std::atomic<int32_t> rowsOnSynth { 0 };
    std::atomic<int32_t> hasHostPosition { 0 };
    std::atomic<int32_t> hostPlaying { 0 }; // only with a position
    std::atomic<int32_t> internalClock { 0 };
    std::atomic<double> gridBlockPpq { 0.0 };

    // Preview alignment at transport start: 0 aligned, 1-4 the reason it was skipped.
    std::atomic<int32_t> previewAlignReason { 0 };
    std::atomic<double> previewAlignNorm { -1.0 };
    std::atomic<int32_t> previewAlignCount { 0 };
};
} // namespace quillo::master
