#pragma once

#include "core/genres/GenreManager.h"
#include "library/scan/FileList.h"
#include "library/scan/MidiFileWrite.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

// The analysis of a scan's files, pipelined with their write. One job per thread of the
// caller's pool takes the next file index from one atomic counter (no job or lock per
// file) and hands each finished record through a bounded queue to the calling thread,
// which owns the connection and writes while the analysis goes on. Threads: the calling
// thread (the scanner worker) runs deliver and callerStop; the pool's threads run analyse
// and onProcessed.
namespace LibraryScan
{
class ScanRejectContext;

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
    // After each file, with the number processed so far: one call at a time, each count
    // one more than the last. Analysis threads.
    std::function<void (int processed)> onProcessed;
    // Each record in completion order. The calling thread.
    std::function<void (MidiFileWrite&& record)> deliver;
    // Asked before each file and while the calling thread waits; true ends the run
    // within 50 ms, without delivering what was still queued. A job the pool is told to
    // stop ends the same way.
    std::function<bool()> stop;
    // Asked on the calling thread only, before it takes the next records and after each
    // delivered one; true ends the run as stop does. For a stop test that is not safe to
    // ask from other threads (may be empty).
    std::function<bool()> callerStop;
    // The records the analysis threads may have finished ahead of the calling thread; more
    // makes them wait. A caller that writes in long batches keeps them going meanwhile.
    std::size_t queueCapacity = 512;
};

// What the analysis of one folder's files reads besides the file itself. Every analysis
// thread reads them at once: the lists are only read, the reject context locks for itself.
struct RecordInputs
{
    const juce::File& root;
    std::int64_t folderId;
    const juce::StringArray& drumPathPrefixes;
    const GenreManager::MatchSnapshot& genreSnapshot;
    ScanRejectContext& rejects;
};

// The analysis threads of a scan that the user waits for: every processor but the one
// the writer keeps busy.
int foregroundAnalysisThreads();

// Runs the analysis of fileCount files on the pool's threads and returns when every job
// it added has ended or left the pool: no analysis outlives the call.
PipelineCounts runAnalysisPipeline (int fileCount, juce::ThreadPool& pool, const AnalysisPipeline& pipeline);

// The pipeline over a folder's files, each analysed into its write record
// (createWriteRecord); the pipeline's own analyse is replaced.
PipelineCounts analyseFilesParallel (const FileList& files, const RecordInputs& inputs, juce::ThreadPool& pool,
                                     AnalysisPipeline pipeline);
} // namespace LibraryScan
