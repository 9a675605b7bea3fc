#include "library/scan/ScanPipeline.h"

#include "library/scan/ScanAnalysis.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace LibraryScan
{
namespace
{
class RecordQueue
{
public:
    explicit RecordQueue (std::size_t recordCapacity) : capacity (juce::jmax ((std::size_t) 1, recordCapacity)) {}

    // Blocks while full; false when the run was abandoned.
    bool push (MidiFileWrite&& record)
    {
        std::unique_lock<std::mutex> lock (mutex);
        notFull.wait (lock, [this] { return abandoned || records.size() < capacity; });
        if (abandoned)
            return false;
        records.push_back (std::move (record));
        notEmpty.notify_one();
        return true;
    }

    void producerEnded()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++endedProducers;
        notEmpty.notify_one();
    }

    void abandon()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        abandoned = true;
        records.clear();
        notFull.notify_all();
    }

    // Moves the queued records into batch; waits up to 50 ms for one. False when every
    // producer has ended and nothing is left.
    bool take (std::deque<MidiFileWrite>& batch, int producers)
    {
        std::unique_lock<std::mutex> lock (mutex);
        notEmpty.wait_for (lock, std::chrono::milliseconds (50),
                           [&] { return ! records.empty() || endedProducers == producers; });
        if (records.empty())
            return endedProducers != producers;
        batch.swap (records);
        notFull.notify_all();
        return true;
    }

private:
    const std::size_t capacity;
    std::mutex mutex;
    std::condition_variable notEmpty, notFull;
    std::deque<MidiFileWrite> records;
    int endedProducers = 0;
    bool abandoned = false;
};

bool stopped (const AnalysisPipeline& pipeline)
{
    return pipeline.stop && pipeline.stop();
}
} // namespace

int foregroundAnalysisThreads()
{
    return juce::jmax (1, juce::SystemStats::getNumCpus() - 1);
}

PipelineCounts runAnalysisPipeline (int fileCount, int threads, const AnalysisPipeline& pipeline)
{
    PipelineCounts counts;
    if (fileCount <= 0)
        return counts;

    RecordQueue queue (pipeline.queueCapacity);
    std::atomic<int> nextIndex { 0 }, failed { 0 }, processed { 0 };
    std::mutex progressLock;
    // What the calling thread's own stop test said, for the analysis threads to see.
    std::atomic<bool> callerStopped { false };
    const auto analysisStopped = [&] { return callerStopped.load() || stopped (pipeline); };
    const auto stoppedOnCaller = [&]
    {
        if (pipeline.callerStop && pipeline.callerStop())
            callerStopped = true;
        return analysisStopped();
    };
    const int producers = juce::jlimit (1, fileCount, threads);
    std::vector<std::thread> workers;
    workers.reserve ((std::size_t) producers);
    for (int t = 0; t < producers; ++t)
        workers.emplace_back (
            [&]
            {
                for (int index = nextIndex++; index < fileCount && ! analysisStopped(); index = nextIndex++)
                {
                    auto record = pipeline.analyse (index);
                    if (! record)
                        ++failed;
                    if (pipeline.onProcessed)
                    {
                        // Counted under the lock, so no report is lower than the one before.
                        const std::lock_guard<std::mutex> lock (progressLock);
                        pipeline.onProcessed (++processed);
                    }
                    else
                        ++processed;
                    if (record && ! queue.push (std::move (*record)))
                        break;
                }
                queue.producerEnded();
            });

    std::deque<MidiFileWrite> batch;
    while (! (counts.stopped = stoppedOnCaller()) && queue.take (batch, producers))
    {
        for (auto& record : batch)
        {
            if (pipeline.deliver)
                pipeline.deliver (std::move (record));
            if ((counts.stopped = stoppedOnCaller()))
                break;
        }
        batch.clear();
        if (counts.stopped)
            break;
    }
    if (counts.stopped)
        queue.abandon();
    for (auto& worker : workers)
        worker.join();

    counts.failed = failed.load();
    counts.processed = processed.load();
    return counts;
}

PipelineCounts analyseFilesParallel (const FileList& files, const RecordInputs& inputs, int threads,
                                     AnalysisPipeline pipeline)
{
    pipeline.analyse = [&] (int index)
    {
        return createWriteRecord (files[(std::size_t) index], inputs.root, inputs.folderId, inputs.drumPathPrefixes,
                                  inputs.genreSnapshot, &inputs.rejects);
    };
    return runAnalysisPipeline ((int) files.size(), threads, pipeline);
}
} // namespace LibraryScan
