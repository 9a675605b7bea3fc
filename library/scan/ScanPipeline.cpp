/*
 * Analyses files on a pool's threads while the calling thread delivers the finished records.
 * Producers claim indices from a shared atomic counter and push records into a bounded queue; the
 * caller swaps out everything queued and delivers it record by record. Stop answers travel through
 * an atomic flag or the shared stop test, and a stopped run abandons the queue so that no producer
 * stays blocked. The queue, counters and jobs live on the caller's stack frame, so the run waits
 * for its jobs before it returns.
 */
#include "library/scan/ScanPipeline.h"

#include "library/scan/ScanAnalysis.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace LibraryScan
{
namespace
{
// Several producers, one consumer. The mutex guards the records, the ended count and the abandoned
// flag; once set, the flag is never cleared.
class RecordQueue
{
public:
    // At least one slot: with a capacity of 0 the wait in push could end only by abandon.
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
        // Must come before the wait for the jobs, since a producer blocked in push would otherwise
        // never end.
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
        // True with an empty batch means the wait ran out while producers still work, so the
        // caller gets to ask its stop tests again.
        if (records.empty())
            return endedProducers != producers;
        // The swap hands the batch's old contents to the queue, so the batch must come in empty.
        // All slots become free at once, hence notify_all.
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

// One producer of a run: analyses files until none is left or the run stops.
class AnalysisJob : public juce::ThreadPoolJob
{
public:
    explicit AnalysisJob (std::function<void (const juce::ThreadPoolJob&)> body)
        : juce::ThreadPoolJob ("scan analysis"), work (std::move (body))
    {
    }

    JobStatus runJob() override
    {
        work (*this);
        return jobHasFinished;
    }

private:
    std::function<void (const juce::ThreadPoolJob&)> work;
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

PipelineCounts runAnalysisPipeline (int fileCount, juce::ThreadPool& pool, const AnalysisPipeline& pipeline)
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
    const auto produce = [&] (const juce::ThreadPoolJob& job)
    {
        // Each thread's last claim may run past the end: 3 files on 2 threads can leave the
        // counter at 5. An index claimed as the run stops is not analysed.
        for (int index = nextIndex++; index < fileCount && ! job.shouldExit() && ! analysisStopped(); index = nextIndex++)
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
    };
    // No more jobs than files: 3 files on 8 threads make 3 jobs.
    const int producers = juce::jlimit (1, fileCount, pool.getNumThreads());
    std::vector<std::unique_ptr<AnalysisJob>> jobs;
    jobs.reserve ((std::size_t) producers);
    for (int t = 0; t < producers; ++t)
    {
        jobs.push_back (std::make_unique<AnalysisJob> (produce));
        // False keeps ownership with the vector, not the pool.
        pool.addJob (jobs.back().get(), false);
    }
    // A job the pool dropped before it ran never ends as a producer.
    const auto jobsLeftPool = [&]
    { return std::none_of (jobs.begin(), jobs.end(), [&] (const auto& job) { return pool.contains (job.get()); }); };

    std::deque<MidiFileWrite> batch;
    while (! (counts.stopped = stoppedOnCaller()))
    {
        // Read before take: asked afterwards, a job could push its last record and leave in
        // between, and that record would be lost.
        const bool allLeft = jobsLeftPool();
        if (! queue.take (batch, producers) || (batch.empty() && allLeft))
            break;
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
    for (const auto& job : jobs)
        pool.waitForJobToFinish (job.get(), -1);

    counts.failed = failed.load();
    counts.processed = processed.load();
    // Jobs the pool stopped leave files unanalysed: the run did not finish.
    counts.stopped = counts.stopped || counts.processed < fileCount;
    return counts;
}

PipelineCounts analyseFilesParallel (const FileList& files, const RecordInputs& inputs, juce::ThreadPool& pool,
                                     AnalysisPipeline pipeline)
{
    // Capturing by reference holds because the run below returns only after its jobs have ended.
    pipeline.analyse = [&] (int index)
    {
        return createWriteRecord (files[(std::size_t) index], inputs.root, inputs.folderId, inputs.drumPathPrefixes,
                                  inputs.genreSnapshot, &inputs.rejects);
    };
    return runAnalysisPipeline ((int) files.size(), pool, pipeline);
}
} // namespace LibraryScan
