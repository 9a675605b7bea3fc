#pragma once

#include "app/threads/ThreadRole.h"
#include "core/genres/GenreManager.h"
#include "library/db/LibraryConnectionSlot.h"
#include "library/db/LogCopy.h"
#include "library/galaxy/GalaxyLayoutCoordinator.h"
#include "library/scan/ApplyResult.h"
#include "library/scan/FailedWrite.h"
#include "library/scan/FileList.h"
#include "library/scan/MidiFileWrite.h"
#include "library/scan/ProgressThrottle.h"
#include "library/scan/ReaderPool.h"
#include "library/scan/ScanOrigin.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QuilloDatabase;

// The one background worker for the long jobs on the library: scans, galaxy builds, stale
// recompute, optimisation, clearing the recent list and the excluded-folder purge. A
// thread "Quillo Library Scanner" that exists only while its FIFO queue has work, with a
// connection of its own. After each job is reported the thread copies the library's log
// into its file (a large scan's log takes seconds): the job's rows are committed, and
// the next job waits for the copy, which destruction stops (what is left of the log
// stays for a later copy). Request operations: any thread (the owner uses the message
// thread). Callbacks: onComplete on the message thread in queue order; onProgress on the
// worker or a thread of the two analysis pools, which the scanner owns.
namespace LibraryScan
{
class ScanRejectContext;
}

class LibraryScanner : public juce::Thread
{
public:
    enum class RequestType : std::uint32_t
    {
        FullScan = 0,
        FolderScan = 1,
        GalaxyBuild = 2,
        Optimize = 3,
        ClearRecent = 4,
        RecomputeStale = 5,
        PurgeExcluded = 6
    };

    enum class ScanPhase : int
    {
        Parsing = 0,
        Galaxy = 1,
        Optimizing = 2
    };

    enum class ScanOutcome : int
    {
        Done = 0,
        Cancelled = 1,
        DiskRefused = 2,
        // The library's disk filled up while the results were written (SQLITE_FULL): the
        // scan stopped there; everything committed before stays.
        LibraryFull = 3
    };

    struct ScanRequest
    {
        RequestType type = RequestType::FullScan;
        juce::File folder;
        std::int64_t folderId = 0;
        bool force = false;
        std::int64_t requestId = 0;
        bool reportCorrupted = true;
        LibraryScan::ScanOrigin origin = LibraryScan::ScanOrigin::Foreground;
    };

    struct ScanResult : LibraryScan::ApplyResult
    {
        int notWritten = 0; // records still not stored after the deferred retry; the next scan tries them again
        ScanOutcome outcome = ScanOutcome::Done;
        std::int64_t diskNeededBytes = 0;
        std::int64_t diskFreeBytes = 0;
    };

    struct Completion
    {
        int scanned = 0, added = 0, updated = 0, removed = 0, failed = 0, corrupted = 0;
        bool changed = false, folderWentOffline = false;
        int kind = 0;
        std::int64_t requestId = 0;
        std::int64_t folderId = 0;
        bool success = false;
        std::int64_t sizeBeforeBytes = 0, sizeAfterBytes = 0;
        int optimizeFailure = 0;
        juce::String detail;
        std::int64_t durationMs = 0;
        ScanOutcome status = ScanOutcome::Done;
        LibraryScan::ScanOrigin origin = LibraryScan::ScanOrigin::Foreground;
        std::int64_t neededBytes = 0, freeBytes = 0;
        int notWritten = 0; // scans: as in ScanResult
    };

    using StopTest = std::function<bool()>;

    // Stand-ins for parts of the work (tests replace them to hold a job at a known point);
    // each runs on the worker thread with its connection. An empty hook runs the real work.
    struct ScanWork
    {
        // Plans, analyses and writes the folders of a full scan (force: analyse every file).
        std::function<ScanResult (LibraryScanner&, QuilloDatabase&, bool force)> scanWatchedFolders;
        // Plans, analyses and writes one folder.
        std::function<ScanResult (LibraryScanner&, QuilloDatabase&, const ScanRequest&)> scanFolder;
        // Brings the galaxy layout up to date (empty: the galaxy layout coordinator).
        std::function<GalaxyLayoutCoordinator::Result (LibraryScanner&, QuilloDatabase&)> buildGalaxy;
        // Rewrites stale galaxy rows; the number of files rewritten.
        std::function<int (LibraryScanner&, QuilloDatabase&, bool force)> recomputeStale;
        // Copies the log into the library file after a job was reported (empty: the
        // passive copy, stopped by destruction).
        std::function<void (LibraryScanner&, QuilloDatabase&)> copyLog;
    };

    explicit LibraryScanner (const juce::File& databaseFile);
    ~LibraryScanner() override;

    // Owner set-up, before the first request.
    void setScanWork (ScanWork work);
    void setMaintenanceQuiesce (std::function<bool()> quiesce);
    // Finishes batch renames a crash cut off, before a scan or purge changes which files
    // the library holds; false when it could not, and the request is put off.
    void setPendingRenameRepair (std::function<bool (QuilloDatabase&)> repair);
    void setOnComplete (std::function<void (const Completion&)> callback);
    void setOnProgress (std::function<void (int done, int total, ScanPhase phase)> callback);
    // Free bytes of the volume holding a folder (tests stand in a nearly full disk).
    void setFreeSpaceQuery (std::function<std::int64_t (const juce::File&)> query);
    void setGenreSnapshot (GenreManager::MatchSnapshot snapshot);
    GenreManager::MatchSnapshot copyGenreSnapshot() const;

    // Request operations: the request id (0 when nothing was queued).
    std::int64_t requestScanFolder (const juce::File& folder, std::int64_t folderId, bool reportCorrupted,
                                    LibraryScan::ScanOrigin origin);
    std::int64_t requestGalaxyBuild (bool coalesce);
    std::int64_t requestRecomputeStale (bool force);
    void requestPurgeExcluded();
    // Full scans, optimisations and clearing the recent list: the owner builds the request
    // with an id from takeRequestId and queues it here.
    std::int64_t takeRequestId() noexcept { return ++nextRequestId; }
    void enqueue (const ScanRequest& request);
    void wakeWorker();

    // Delivers progress to onProgress, at most once per 30 ms unless forced.
    void postProgress (int done, int total, ScanPhase phase, bool force);
    // True when the thread must exit or the owner preempted the running request.
    bool stopRequested() const;
    StopTest stopTest() const;

    // Owner's view of the running request, for preemption and the busy display: a request
    // is queued or runs (the copy of the log after the last one does not count).
    bool isWorkerActive() const noexcept { return workerActive.load(); }
    std::int64_t getCurrentRunId() const noexcept { return currentRunId.load(); }
    std::int64_t getCurrentRequestId() const noexcept { return currentRequestId.load(); }
    int getCurrentRequestType() const noexcept { return currentRequestType.load(); }
    void preempt (std::int64_t runId) noexcept { preemptRunId.store (runId); }
    // Stops the job running at this moment and no later one (one atomic exchange).
    void cancelRunningJob() noexcept { preemptRunId.exchange (currentRunId.load()); }

    // Worker thread, for the scans: the disk estimate over the planned counts (refreshing
    // the cached galaxy row count when stale), and lowering the cache after a write.
    std::optional<ScanResult> checkDiskEstimate (std::int64_t adds, std::int64_t updates, std::int64_t deletes);
    void lowerGalaxyCount (int removedRows);

    // Analyses the files on parsePool (backgroundPool when background),
    // handing each record to written (may be empty) as it arrives and appending it to out,
    // in completion order, when written says to keep it (or is empty); returns the files
    // without a record. Worker.
    int parseFilesParallel (const LibraryScan::FileList& files, const juce::File& root, std::int64_t folderId,
                            const juce::StringArray& drumPathPrefixes, const GenreManager::MatchSnapshot& snapshot,
                            std::vector<MidiFileWrite>& out, int& done, int total, bool background,
                            LibraryScan::ScanRejectContext& rejectContext,
                            const std::function<bool (const MidiFileWrite&)>& written = {});
    // A folder write's records of its new and changed files made again from the files,
    // for a write that has to start over without the records it let go; false when
    // stopped. The lists of files outlive it. Worker.
    std::function<bool (std::vector<MidiFileWrite>&, std::vector<MidiFileWrite>&)>
    analysisAgain (const LibraryScan::FileList& toAdd, const LibraryScan::FileList& toUpdate,
                   const juce::File& root, std::int64_t folderId, const juce::StringArray& drumPathPrefixes,
                   const GenreManager::MatchSnapshot& snapshot, bool background);

    // Size of the database file with its "-wal" and "-shm" siblings.
    static std::int64_t databaseBytes (const juce::File& databaseFile);

private:
    void run() override;
    void failQueuedRequests();
    bool takeOldest (ScanRequest& request);
    void postCompletion (const Completion& completion);
    // With queueLock held, after a request was queued: whether the worker must be started.
    bool markQueued();
    void startWorker();
    // Copies the log after a reported request; worker thread, inside its connection's use.
    void copyLog();

    // The work of one request (LibraryScannerWork.cpp).
    void doWork (const ScanRequest& request, Completion& completion);
    ScanResult runFullScan (bool force);
    ScanResult runFolderScan (const ScanRequest& request);
    // Failed, without reading the library, when the worker should exit.
    GalaxyLayoutCoordinator::Result runGalaxyBuild();
    // The layout after a full scan that ended well: a still-locked library would make its
    // writes wait the whole busy time-out again, so the next scan builds it then.
    void buildGalaxyAfterFullScan (const ScanResult& result);
    int runPurgeExcluded();
    void runVacuum (Completion& completion);
    bool clearRecentFiles();
    std::int64_t freeBytesForDatabase() const;
    // The scans themselves (LibraryScannerScans.cpp).
    ScanResult scanFolderContents (const ScanRequest& request);
    ScanResult scanWatchedFolders (bool force);
    LibraryScan::ApplyResult runDeferredWriteRetry (const std::vector<LibraryScan::FailedWrite>& failedWrites);

    juce::File databaseFile;
    ReaderPoolUser readerPoolUser; // outlives the analysis threads, whose reads go through it
    LibraryConnectionSlot scannerConnection;
    // The slot's connection, touched only inside the Use that run() holds for a request.
    QuilloDatabase& scannerDb;
    // The analysis threads, made once with the scanner and idle between scans: all logical
    // processors but one, and a quarter of them for background folder scans.
    juce::ThreadPool parsePool;
    juce::ThreadPool backgroundPool;
    juce::CriticalSection callbackLock;
    juce::CriticalSection queueLock;
    std::vector<ScanRequest> queue;
    bool workerLive = false; // under queueLock: the worker runs and will look at the queue again
    std::function<void (int, int, ScanPhase)> onProgress;
    std::function<void (const Completion&)> onComplete;
    std::function<bool()> maintenanceQuiesce;
    std::function<bool (QuilloDatabase&)> pendingRenameRepair;
    std::function<std::int64_t (const juce::File&)> freeSpaceQuery;
    ScanWork scanWork;
    juce::CriticalSection snapshotLock;
    GenreManager::MatchSnapshot genreSnapshot;
    std::int64_t galaxyCountCache = -1;
    double galaxyCountCachedAt = 0.0;
    std::shared_ptr<std::atomic<bool>> shutdownFlag = std::make_shared<std::atomic<bool>> (false);
    std::atomic<bool> workerActive { false };
    LogCopy logCopy;
    std::atomic<std::int64_t> nextRequestId { 0 };
    std::atomic<std::int64_t> runCounter { 0 };
    std::atomic<std::int64_t> currentRunId { 0 };
    std::atomic<std::int64_t> currentRequestId { 0 };
    std::atomic<int> currentRequestType { 0 };
    std::atomic<std::int64_t> preemptRunId { 0 };
    LibraryScan::ProgressThrottle progressThrottle;
    quillo::ThreadRole worker { "the library scanner's worker" }; // bound when the thread starts
};
