#pragma once

#include "library/scan/MidiFileWrite.h"

#include <functional>
#include <optional>

// The analysis of a scan's files, pipelined with their write. A fixed set of threads
// takes the next file index from one atomic counter (no job or lock per file) and hands
// each finished record through a bounded queue to the calling thread, which owns the
// connection and writes while the analysis goes on. Threads: the calling thread (the
// scanner worker) runs deliver; the analysis threads run analyse and onProcessed.
namespace LibraryScan
{
struct PipelineCounts
{
    int failed = 0;    // files analysed without a record
    int processed = 0; // files analysed, with or without a record
    bool stopped = false;
};

struct AnalysisPipeline
{
    // Analyses one file by its index; none when it gives no record. Analysis threads.
    std::function<std::optional<MidiFileWrite> (int index)> analyse;
    // After each file, with the number processed so far. Analysis threads.
    std::function<void (int processed)> onProcessed;
    // Each record in completion order. The calling thread.
    std::function<void (MidiFileWrite&& record)> deliver;
    // Asked before each file and while the calling thread waits; true ends the run
    // within 50 ms, without delivering what was still queued.
    std::function<bool()> stop;
};

// Runs the analysis of fileCount files on at most threads threads and returns when every
// thread has ended: no analysis outlives the call.
PipelineCounts runAnalysisPipeline (int fileCount, int threads, const AnalysisPipeline& pipeline);
} // namespace LibraryScan
