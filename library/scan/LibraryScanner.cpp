/*
 * Queues library requests and serves them one at a time, oldest first, on a worker thread that is
 * started on demand and ends once the queue is empty. Adding a request and deciding whether a
 * thread must be started happen together under queueLock, as does the worker's decision to end, so
 * no request falls between the two. For each request the worker holds the connection, does the
 * work, posts a completion and then copies the log. Progress reaches its callback on the reporting
 * thread, completions on the message thread. Work is stopped by polling stopRequested.
 */
#include "library/scan/LibraryScanner.h"

#include "app/log/QuilloLog.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/scan/ScanPipeline.h"

#include <optional>
#include <utility>

namespace
{
// One minute, used both for the wait on the library lock and as the connection's own maintenance
// time-out.
constexpr int optimizeLockTimeoutMs = 60000;

// A quarter of the processors, rounded down but at least one: 16 give 4 threads, while 2 give 0,
// raised to 1.
int backgroundThreadCount()
{
    return juce::jmax (1, juce::SystemStats::getNumCpus() / 4);
}

// Leaves success at its default, so a request that could not be served is answered with this as it
// stands; run sets success itself before the work starts.
LibraryScanner::Completion completionFor (const LibraryScanner::ScanRequest& request)
{
    LibraryScanner::Completion completion;
    completion.kind = (int) request.type;
    completion.requestId = request.requestId;
    completion.folderId = request.folderId;
    completion.origin = request.origin;
    return completion;
}
} // namespace

LibraryScanner::LibraryScanner (const juce::File& file)
    : juce::Thread ("Quillo Library Scanner"), databaseFile (file), scannerConnection (file),
      scannerDb (scannerConnection.database()), parsePool (LibraryScan::foregroundAnalysisThreads()),
      backgroundPool (backgroundThreadCount())
{
}

// The order matters: the flag silences completions already waiting in the message queue, the exit
// signal lets stopRequested end the work, and the connection closes only after the join, because
// the worker uses it until then. The waits have no time limit.
LibraryScanner::~LibraryScanner()
{
    shutdownFlag->store (true);
    {
        const juce::ScopedLock lock (callbackLock);
        onProgress = nullptr;
        onComplete = nullptr;
    }
    signalThreadShouldExit();
    logCopy.stop(); // a copy under way stops at once; the log waits for a later one
    {
        // A scan under way sees the exit signal and ends; its analysis jobs are stopped
        // here and waited for, however long a file takes.
        QuilloLog::ScopedTiming timing ("dtor scanner parsePool drain");
        parsePool.removeAllJobs (true, -1);
        backgroundPool.removeAllJobs (true, -1);
    }
    {
        QuilloLog::ScopedTiming timing ("dtor scanner thread join");
        stopThread (-1);
    }
    {
        QuilloLog::ScopedTiming timing ("dtor scanner scannerDb close");
        scannerConnection.close();
    }
}

// Set before the first request: the worker reads it without a lock.
void LibraryScanner::setScanWork (ScanWork work)
{
    scanWork = std::move (work);
}

void LibraryScanner::setMaintenanceQuiesce (std::function<bool()> quiesce)
{
    maintenanceQuiesce = std::move (quiesce);
}

void LibraryScanner::setPendingRenameRepair (std::function<bool (QuilloDatabase&)> repair)
{
    pendingRenameRepair = std::move (repair);
}

// Applies to completions posted from now on; one already waiting in the message queue still calls
// the callback it was posted with.
void LibraryScanner::setOnComplete (std::function<void (const Completion&)> callback)
{
    const juce::ScopedLock lock (callbackLock);
    onComplete = std::move (callback);
}

void LibraryScanner::setOnProgress (std::function<void (int, int, ScanPhase)> callback)
{
    const juce::ScopedLock lock (callbackLock);
    onProgress = std::move (callback);
}

void LibraryScanner::setFreeSpaceQuery (std::function<std::int64_t (const juce::File&)> query)
{
    freeSpaceQuery = std::move (query);
}

void LibraryScanner::setGenreSnapshot (GenreManager::MatchSnapshot snapshot)
{
    const juce::ScopedLock lock (snapshotLock);
    genreSnapshot = std::move (snapshot);
}

// Gives a copy, so the caller keeps one consistent set even when a new snapshot is put in
// meanwhile.
GenreManager::MatchSnapshot LibraryScanner::copyGenreSnapshot() const
{
    const juce::ScopedLock lock (snapshotLock);
    return genreSnapshot;
}

//==============================================================================
std::int64_t LibraryScanner::requestScanFolder (const juce::File& folder, std::int64_t folderId, bool reportCorrupted,
                                                LibraryScan::ScanOrigin origin)
{
    // A return of 0 means that nothing was queued and no completion will follow. The folder's
    // existence is not tested here.
    if (folderId <= 0 || folder.getFullPathName().isEmpty())
        return 0;
    ScanRequest request;
    request.type = RequestType::FolderScan;
    request.folder = folder;
    request.folderId = folderId;
    request.requestId = takeRequestId();
    request.reportCorrupted = reportCorrupted;
    request.origin = origin;
    enqueue (request);
    return request.requestId;
}

std::int64_t LibraryScanner::requestGalaxyBuild (bool coalesce)
{
    std::int64_t id = 0;
    bool start = false;
    {
        const juce::ScopedLock lock (queueLock);
        // Only the last queued request is joined. With a build 5 followed by a scan 6, a new build
        // gets its own place behind the scan, since build 5 runs before it. A build already taken
        // by the worker has left the queue and is not joined either.
        if (coalesce && ! queue.empty() && queue.back().type == RequestType::GalaxyBuild)
            return queue.back().requestId;
        ScanRequest request;
        request.type = RequestType::GalaxyBuild;
        request.requestId = id = takeRequestId();
        queue.push_back (request);
        start = markQueued();
    }
    if (start)
        startWorker();
    return id;
}

std::int64_t LibraryScanner::requestRecomputeStale (bool force)
{
    ScanRequest request;
    request.type = RequestType::RecomputeStale;
    request.force = force;
    request.requestId = takeRequestId();
    enqueue (request);
    return request.requestId;
}

void LibraryScanner::requestPurgeExcluded()
{
    ScanRequest request;
    request.type = RequestType::PurgeExcluded;
    request.requestId = takeRequestId();
    enqueue (request);
}

void LibraryScanner::enqueue (const ScanRequest& request)
{
    bool start = false;
    {
        const juce::ScopedLock lock (queueLock);
        queue.push_back (request);
        start = markQueued();
    }
    if (start)
        startWorker();
}

// Gets requests left in the queue served, as when a worker ended on the exit signal before taking
// them. With a worker live it starts nothing.
void LibraryScanner::wakeWorker()
{
    bool start = false;
    {
        const juce::ScopedLock lock (queueLock);
        if (queue.empty())
            return;
        start = markQueued();
    }
    if (start)
        startWorker();
}

// Call with queueLock held. Returns true to just one caller while no worker is live, and that
// caller must then call startWorker; the others rely on the live worker's next round.
bool LibraryScanner::markQueued()
{
    // Set with the request queued, so the worker cannot clear it before it sees the request.
    workerActive.store (true);
    return ! std::exchange (workerLive, true);
}

// The old worker gives up workerLive shortly before its thread really ends. Starting a thread that
// still runs does nothing, so without the wait the new request would stay in the queue with nobody
// to take it.
void LibraryScanner::startWorker()
{
    // A worker that found the queue empty has ended or is ending: it does nothing more.
    waitForThreadToExit (-1);
    startThread();
}

//==============================================================================
bool LibraryScanner::stopRequested() const
{
    if (threadShouldExit())
        return true;
    // Run number 0 means no request is being worked on. Since each request gets a new number, a
    // preemption stops only the run it named: one aimed at run 7 has no effect on run 8.
    const auto run = currentRunId.load();
    return run != 0 && preemptRunId.load() == run;
}

// The test looks at whichever run is current when it is asked, not the one it was made in, and it
// must not outlive the scanner.
LibraryScanner::StopTest LibraryScanner::stopTest() const
{
    return [this] { return stopRequested(); };
}

void LibraryScanner::postProgress (int done, int total, ScanPhase phase, bool force)
{
    // A report the throttle turns away is dropped, not kept for later.
    if (! progressThrottle.admit (juce::Time::getMillisecondCounter(), force))
        return;
    std::function<void (int, int, ScanPhase)> sink;
    {
        // The callback is copied under the lock and called outside it, so a slow one does not hold
        // up a thread that is setting another.
        const juce::ScopedLock lock (callbackLock);
        sink = onProgress;
    }
    if (sink)
        sink (done, total, phase);
}

void LibraryScanner::postCompletion (const Completion& completion)
{
    std::function<void (const Completion&)> sink;
    {
        const juce::ScopedLock lock (callbackLock);
        sink = onComplete;
    }
    if (! sink)
        return;
    // The message holds the shared flag and its own copy of the callback instead of the scanner,
    // so it can still be delivered after the scanner is gone and then does nothing.
    auto flag = shutdownFlag;
    juce::MessageManager::callAsync (
        [flag, sink = std::move (sink), completion]
        {
            if (! flag->load())
                sink (completion);
        });
}

//==============================================================================
bool LibraryScanner::takeOldest (ScanRequest& request)
{
    // run already holds this lock when it calls; JUCE's critical section lets the same thread
    // enter again.
    const juce::ScopedLock lock (queueLock);
    if (queue.empty())
        return false;
    request = queue.front();
    queue.erase (queue.begin());
    return true;
}

// Empties the queue in one step and answers outside the lock, so requests can be queued meanwhile;
// those are not failed here.
void LibraryScanner::failQueuedRequests()
{
    std::vector<ScanRequest> taken;
    {
        const juce::ScopedLock lock (queueLock);
        taken.swap (queue);
    }
    for (const auto& request : taken)
        postCompletion (completionFor (request));
}

void LibraryScanner::run()
{
    // Each start brings a new thread, so the binding that copyLog asserts is made afresh.
    worker.bindToCurrentThread();
    for (;;)
    {
        ScanRequest request;
        {
            // The test for an empty queue and the clearing of workerLive share one hold of the
            // lock. Otherwise a request queued between them would see a live worker, start none
            // and be left waiting.
            const juce::ScopedLock lock (queueLock);
            if (threadShouldExit() || ! takeOldest (request))
            {
                workerActive.store (false);
                workerLive = false;
                return;
            }
        }

        // Optimising takes the library lock: taken before the connection, in the order the
        // legacy import takes them, so neither waits on the other.
        std::optional<ScopedLibraryDbLock> maintenanceLock;
        // Released at the end of this round, after the connection's use, as it is declared first.
        // If the wait for it runs out the request still goes on, but the connection gets a
        // time-out of 0 instead of another minute.
        if (request.type == RequestType::Optimize)
            maintenanceLock.emplace (databaseFile, optimizeLockTimeoutMs, "library maintenance");

        // Held for the request: an import's swap closes the connection between requests,
        // and it opens here again on whatever file is now under the path.
        const LibraryConnectionSlot::Use connection (scannerConnection);
        if (! connection.isOpen())
        {
            QuilloLog::write ("scanner DB open failed: " + databaseFile.getFullPathName());
            postCompletion (completionFor (request));
            // A request queued while those are answered is taken by the next round.
            failQueuedRequests();
            continue;
        }
        if (maintenanceLock)
            connection->setMaintenanceLockTimeout (maintenanceLock->isHeld() ? optimizeLockTimeoutMs : 0);

        // Published before the work begins, so that stopRequested can match a preemption to this
        // run.
        currentRunId.store (++runCounter);
        currentRequestType.store ((int) request.type);
        currentRequestId.store (request.requestId);
        const auto startMs = juce::Time::getMillisecondCounterHiRes();

        auto completion = completionFor (request);
        completion.success = true;
        doWork (request, completion);

        completion.durationMs = (std::int64_t) (juce::Time::getMillisecondCounterHiRes() - startMs);
        // From here a preemption finds no run to stop; only the exit signal still makes
        // stopRequested true.
        currentRunId.store (0);
        currentRequestId.store (0);

        if (! threadShouldExit())
            postCompletion (completion);
        {
            // Nothing waits for the worker but the copy below: the owner sees it idle.
            const juce::ScopedLock lock (queueLock);
            // workerLive stays true, so a request that arrives during the log copy only sets
            // workerActive again, and this same thread takes it in its next round.
            if (queue.empty())
                workerActive.store (false);
        }
        // Optimising leaves the log empty itself.
        if (request.type != RequestType::Optimize)
            copyLog();
    }
}

void LibraryScanner::copyLog()
{
    worker.assertCurrentThread();
    // A copy step given through setScanWork replaces the built-in one entirely, its log message
    // included.
    if (scanWork.copyLog)
    {
        scanWork.copyLog (*this, scannerDb);
        return;
    }
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    const auto result = logCopy.run (scannerDb);
    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    // Short copies stay out of the log unless they were stopped: a partial copy of 20 ms is not
    // mentioned, one of 140 ms is.
    if (tookMs >= 100.0 || result == LogCopy::Result::stopped)
        QuilloLog::write ("scanner: log copy " + juce::String (juce::roundToInt (tookMs)) + " ms"
                          + (result == LogCopy::Result::copied  ? juce::String()
                             : result == LogCopy::Result::stopped ? juce::String (", stopped: the rest waits for a later copy")
                                                                  : juce::String (", partly: the rest waits for a later copy")));
}
