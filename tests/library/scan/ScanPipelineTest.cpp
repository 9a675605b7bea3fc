#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/FolderScanPlanner.h"
#include "library/scan/LibraryScanCore.h"
#include "library/scan/LibraryScanner.h"
#include "library/scan/ScanAnalysis.h"
#include "library/scan/ScanPipeline.h"
#include "library/scan/ScanRejectContext.h"
#include "library/scan/ScanResultWriter.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
// A small library of varied files: drum patterns on channel 10 and melodic parts, several
// tempos, metres and lengths, names with tempo and key words, and one file that is not MIDI.
void writeVariedTree (const juce::File& root, int files, int seed)
{
    juce::Random random (seed);
    const char* genres[] = { "House", "Hip Hop", "Jazz", "Techno" };
    for (int i = 0; i < files; ++i)
    {
        const bool drums = i % 3 == 0;
        const int bpm = 80 + random.nextInt (90);
        MidiFileBuilder builder;
        builder.ticksPerQuarter (i % 2 == 0 ? 480 : 96).tempo (bpm).timeSignature (i % 5 == 0 ? 3 : 4, 4);
        std::vector<TestNote> notes;
        const int ppq = i % 2 == 0 ? 480 : 96;
        for (int n = 0; n < 8 + random.nextInt (40); ++n)
            notes.push_back ({ drums ? (n % 2 == 0 ? 36 : 42) : 48 + random.nextInt (30), n * ppq / 2, ppq / 3,
                               60 + random.nextInt (60) });
        builder.notes (drums ? 9 : random.nextInt (8), notes, drums ? "Drums" : "Keys");
        if (i % 4 == 1)
            builder.notes (1, { { 36, 0, ppq * 2 }, { 43, ppq * 2, ppq * 2 } }, "Bass");
        const auto name = juce::String (genres[i % 4]) + " " + (drums ? "Beat " : "Chords ") + juce::String (i)
                          + (i % 2 == 0 ? " " + juce::String (bpm) + "bpm" : juce::String ("")) + (i % 3 == 1 ? " Am" : "");
        builder.writeTo (root.getChildFile (juce::String (genres[i % 4]) + " Loops").getChildFile (name + ".mid"));
    }
    ASSERT_TRUE (root.getChildFile ("broken.mid").replaceWithText ("MThd but not really"));
}

// The same scan of the folder, one file after another on this thread, written in one batch.
void referenceScan (QuilloDatabase& db, const juce::File& root, std::int64_t folderId)
{
    const auto plan = LibraryScan::computeSubtreeScanPlan (db, root, folderId, false, {});
    const auto prefixes = LibraryScan::buildDrumPathPrefixes (db);
    LibraryScan::ScanRejectContext rejects;
    std::vector<MidiFileWrite> added, changed;
    for (const auto& file : plan.toAdd)
        if (auto record = LibraryScan::createWriteRecord (file, root, folderId, prefixes, {}, &rejects))
            added.push_back (*record);
    for (const auto& file : plan.toUpdate)
        if (auto record = LibraryScan::createWriteRecord (file, root, folderId, prefixes, {}, &rejects))
            changed.push_back (*record);
    LibraryScan::applyScanResults (db, added, changed, plan, folderId, nullptr, {}, {}, nullptr);
}

class ScanPipelineLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("pipeline");
        referenceFile = freshLibraryFile ("pipeline-reference");
        ASSERT_TRUE (db.open (libraryFile));
        ASSERT_TRUE (referenceDb.open (referenceFile));
        root = freshScanFolder ("Loops");
        folderId = addFolder (db, root.getFullPathName());
        ASSERT_EQ (addFolder (referenceDb, root.getFullPathName()), folderId);
        scanner = std::make_unique<LibraryScanner> (libraryFile);
        scanner->setFreeSpaceQuery ([] (const juce::File&) { return (std::int64_t) 0; });
        scanner->setOnComplete ([this] (const LibraryScanner::Completion& completion) { completions.push_back (completion); });
    }

    void TearDown() override { scanner.reset(); }

    // The library holds what a one-thread reference scan of the folder stores, in this many values.
    void expectReferenceValues (size_t rows)
    {
        referenceScan (referenceDb, root, folderId);
        const auto scanned = storedScanValues (libraryFile);
        ASSERT_EQ (scanned.size(), rows);
        EXPECT_EQ (scanned, storedScanValues (referenceFile));
    }

    LibraryScanner::Completion scanFolder()
    {
        const auto before = completions.size();
        scanner->requestScanFolder (root, folderId, false, LibraryScan::ScanOrigin::Foreground);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return completions.size() > before; }, 120s));
        return completions.empty() ? LibraryScanner::Completion {} : completions.back();
    }

    juce::File libraryFile, referenceFile, root;
    QuilloDatabase db, referenceDb;
    std::int64_t folderId = 0;
    std::unique_ptr<LibraryScanner> scanner;
    std::vector<LibraryScanner::Completion> completions;
};
} // namespace

TEST_F (ScanPipelineLibrary, EveryStoredValueMatchesAOneThreadReferenceForNewChangedAndRemovedFiles)
{
    writeVariedTree (root, 240, 3);
    const auto first = scanFolder();
    EXPECT_TRUE (first.success);
    EXPECT_EQ (first.added, 240);
    EXPECT_EQ (first.failed, 1);
    expectReferenceValues (3 * 240 + 1);

    // Changed and vanished files go through the update and delete paths of both.
    juce::Array<juce::File> files;
    root.findChildFiles (files, juce::File::findFiles, true, "*.mid");
    files.sort();
    for (int i = 0; i < 30; ++i)
        writeScanMidi (files[i * 7], 5 + i);
    for (int i = 1; i < 4; ++i)
        ASSERT_TRUE (files[i * 7 + 3].deleteFile());
    const auto second = scanFolder();
    EXPECT_TRUE (second.success);
    EXPECT_EQ (second.updated, 30);
    EXPECT_EQ (second.removed, 3);
    referenceScan (referenceDb, root, folderId);
    EXPECT_EQ (storedScanValues (libraryFile), storedScanValues (referenceFile));
}

TEST_F (ScanPipelineLibrary, AScanStoppedDuringTheAnalysisLeavesTheLibraryUntouched)
{
    // Enough files that throttled progress reports arrive mid-analysis even in an optimised build.
    writeVariedTree (root, 2000, 5);
    std::atomic<bool> preempted { false };
    scanner->setOnProgress (
        [this, &preempted] (int done, int, LibraryScanner::ScanPhase)
        {
            // Some records are already written into the open transaction by now.
            if (done >= 150 && ! preempted.exchange (true))
                scanner->preempt (scanner->getCurrentRunId());
        });
    const auto stopped = scanFolder();
    EXPECT_TRUE (preempted.load());
    EXPECT_EQ (stopped.status, LibraryScanner::ScanOutcome::Cancelled);
    RawSqlite raw (libraryFile);
    EXPECT_EQ (raw.queryInt ("SELECT COUNT(*) FROM midi_files"), 0);
    EXPECT_EQ (raw.queryInt ("SELECT COUNT(*) FROM midi_fingerprints"), 0);

    // The connection left no transaction open: the next scan writes everything.
    scanner->setOnProgress ({});
    const auto again = scanFolder();
    EXPECT_TRUE (again.success);
    EXPECT_EQ (again.added, 2000);
    EXPECT_EQ (raw.queryInt ("SELECT COUNT(*) FROM midi_files"), 2000);
}

TEST (ScanPipeline, EveryFileIsAnalysedOnceAndDeliveredOnTheCallingThreadInCompletionOrder)
{
    for (const int threads : { 1, 3, 16 })
    {
        const int files = 3000;
        std::vector<std::atomic<int>> analysed (files);
        std::set<int> delivered;
        const auto caller = std::this_thread::get_id();
        bool onCaller = true;
        LibraryScan::AnalysisPipeline pipeline;
        pipeline.analyse = [&] (int index) -> std::optional<MidiFileWrite>
        {
            ++analysed[(size_t) index];
            if (index % 10 == 9)
                return std::nullopt;
            MidiFileWrite record;
            record.noteCount = index;
            return record;
        };
        // Deliberately unguarded: the progress calls come one at a time.
        std::vector<int> progress;
        pipeline.onProcessed = [&progress] (int processed) { progress.push_back (processed); };
        pipeline.deliver = [&] (MidiFileWrite&& record)
        {
            onCaller = onCaller && std::this_thread::get_id() == caller;
            // A slow writer: the bounded queue holds the analysis back without losing records.
            if (record.noteCount % 500 == 0)
                std::this_thread::sleep_for (5ms);
            EXPECT_TRUE (delivered.insert (record.noteCount).second);
        };
        juce::ThreadPool pool (threads);
        const auto counts = LibraryScan::runAnalysisPipeline (files, pool, pipeline);
        EXPECT_FALSE (counts.stopped);
        EXPECT_EQ (counts.processed, files);
        EXPECT_EQ (counts.failed, files / 10);
        EXPECT_EQ ((int) delivered.size(), files - files / 10);
        EXPECT_TRUE (onCaller);
        std::vector<int> counted (files);
        std::iota (counted.begin(), counted.end(), 1);
        EXPECT_EQ (progress, counted) << "the progress counts each file once and never goes back";
        for (auto& count : analysed)
            EXPECT_EQ (count.load(), 1);
    }
}

TEST (ScanPipeline, AStopEndsTheRunAndNoAnalysisOutlivesIt)
{
    std::atomic<int> running { 0 }, started { 0 };
    std::atomic<bool> stop { false };
    LibraryScan::AnalysisPipeline pipeline;
    pipeline.analyse = [&] (int) -> std::optional<MidiFileWrite>
    {
        ++running;
        if (++started == 200)
            stop = true;
        --running;
        return MidiFileWrite {};
    };
    int delivered = 0;
    pipeline.deliver = [&] (MidiFileWrite&&) { ++delivered; };
    pipeline.stop = [&] { return stop.load(); };
    juce::ThreadPool pool (8);
    const auto counts = LibraryScan::runAnalysisPipeline (100000, pool, pipeline);
    EXPECT_TRUE (counts.stopped);
    EXPECT_EQ (running.load(), 0);
    EXPECT_LT (started.load(), 1000);
    EXPECT_LE (delivered, counts.processed);
    EXPECT_EQ (pool.getNumJobs(), 0) << "an analysis job outlived the run";
}

TEST (ScanPipeline, TheCallersOwnStopTestIsAskedOnTheCallingThreadOnlyAndEndsTheRun)
{
    std::atomic<int> started { 0 };
    const auto caller = std::this_thread::get_id();
    bool onCaller = true;
    int delivered = 0;
    LibraryScan::AnalysisPipeline pipeline;
    pipeline.analyse = [&] (int) -> std::optional<MidiFileWrite>
    {
        ++started;
        return MidiFileWrite {};
    };
    pipeline.deliver = [&] (MidiFileWrite&&) { ++delivered; };
    // Not safe to ask from another thread: it counts without a lock.
    pipeline.callerStop = [&]
    {
        onCaller = onCaller && std::this_thread::get_id() == caller;
        return delivered >= 50;
    };
    juce::ThreadPool pool (8);
    const auto counts = LibraryScan::runAnalysisPipeline (100000, pool, pipeline);
    EXPECT_TRUE (counts.stopped);
    EXPECT_TRUE (onCaller);
    EXPECT_EQ (delivered, 50) << "nothing is delivered after the stop";
    EXPECT_LT (started.load(), 2000);
    EXPECT_EQ (pool.getNumJobs(), 0) << "an analysis job outlived the run";
}

// The scanner's teardown stops the jobs of its pools while a scan's run waits for them:
// the run ends, reported stopped, whether a job was running or had not started yet.
TEST (ScanPipeline, JobsThePoolStopsEndTheRunAsStopped)
{
    constexpr int failureWaitMs = (int) failureDeadline.count();
    juce::WaitableEvent occupied, releaseOccupier;
    juce::ThreadPool pool (2);
    const struct Release
    {
        juce::WaitableEvent& event;
        ~Release() { event.signal(); }
    } release { releaseOccupier };
    // Keeps one of the two threads busy, so the run's second job waits in the pool's queue.
    pool.addJob (
        [&]
        {
            occupied.signal();
            releaseOccupier.wait (-1);
        });
    ASSERT_TRUE (occupied.wait (failureWaitMs));

    juce::WaitableEvent analysing;
    std::atomic<int> analysed { 0 };
    LibraryScan::AnalysisPipeline pipeline;
    pipeline.analyse = [&] (int) -> std::optional<MidiFileWrite>
    {
        ++analysed;
        const auto deadline = std::chrono::steady_clock::now() + failureDeadline;
        const auto waitFor = [&] (const std::function<bool()>& condition)
        {
            while (! condition() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        };
        // Both of the run's jobs are in the pool, the second waiting for a thread.
        waitFor ([&] { return pool.getNumJobs() == 3; });
        analysing.signal();
        // A long file: it ends when its job is told to stop.
        const auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
        waitFor ([&] { return job->shouldExit(); });
        return MidiFileWrite {};
    };
    int delivered = 0;
    pipeline.deliver = [&] (MidiFileWrite&&) { ++delivered; };
    auto run = std::async (std::launch::async, [&] { return LibraryScan::runAnalysisPipeline (1000, pool, pipeline); });
    ASSERT_TRUE (analysing.wait (failureWaitMs));

    struct RunJobs : juce::ThreadPool::JobSelector
    {
        bool isJobSuitable (juce::ThreadPoolJob* job) override { return job->getJobName() != "lambda"; }
    } runJobs;
    EXPECT_TRUE (pool.removeAllJobs (true, failureWaitMs, &runJobs));
    ASSERT_EQ (run.wait_for (failureDeadline), std::future_status::ready) << "the run waits for a job that was dropped";
    const auto counts = run.get();
    EXPECT_TRUE (counts.stopped);
    EXPECT_EQ (counts.processed, 1);
    EXPECT_EQ (analysed.load(), 1) << "the job that had not started never ran";
    EXPECT_LE (delivered, 1);
}

// A caller that writes a long batch keeps the analysis going: while it holds the first
// record, the analysis threads finish as many records as the queue holds, not a fixed few.
TEST (ScanPipeline, WhileTheCallerHoldsARecordTheAnalysisFillsTheWholeQueue)
{
    constexpr int files = 900, capacity = 700;
    const auto waitFor = [] (const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (! condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return condition();
    };
    std::atomic<int> processed { 0 };
    std::atomic<bool> holding { false };
    LibraryScan::AnalysisPipeline pipeline;
    pipeline.queueCapacity = capacity;
    // Only the first record is ready before the caller holds it, so it takes that one alone.
    pipeline.analyse = [&] (int index) -> std::optional<MidiFileWrite>
    {
        if (index > 0)
            waitFor ([&] { return holding.load(); });
        return MidiFileWrite {};
    };
    pipeline.onProcessed = [&] (int count) { processed = count; };
    bool queueFilled = false;
    int delivered = 0;
    pipeline.deliver = [&] (MidiFileWrite&&)
    {
        if (delivered++ > 0)
            return;
        holding = true;
        queueFilled = waitFor ([&] { return processed.load() > capacity; });
    };
    juce::ThreadPool pool (2);
    const auto counts = LibraryScan::runAnalysisPipeline (files, pool, pipeline);
    EXPECT_TRUE (queueFilled) << "the analysis stopped at " << processed.load() << " records";
    EXPECT_EQ (delivered, files);
    EXPECT_FALSE (counts.stopped);
}

// The tool program's synchronous scan, analysing file after file on the calling thread,
// stores exactly what the one-thread reference does, written in one batch or in gated
// batches that grow and shrink with the time each takes.
TEST_F (ScanPipelineLibrary, TheSynchronousScanStoresWhatAOneThreadReferenceStores)
{
    writeVariedTree (root, 600, 7);
    referenceScan (referenceDb, root, folderId);
    struct Case
    {
        const char* name;
        bool gated;
    };
    for (const auto& scanCase : { Case { "one batch", false }, Case { "gated batches", true } })
    {
        SCOPED_TRACE (scanCase.name);
        const auto caseFile = freshLibraryFile (juce::String ("pipeline-") + (scanCase.gated ? "gated" : "whole"));
        QuilloDatabase caseDb;
        ASSERT_TRUE (caseDb.open (caseFile));
        ASSERT_EQ (addFolder (caseDb, root.getFullPathName()), folderId);
        int batches = 0;
        const LibraryScan::WriteGate gate = [&batches] (const std::function<void()>& batch)
        {
            ++batches;
            batch();
            return true;
        };
        LibraryScan::ScanRejectContext rejects;
        const auto first = LibraryScan::scanFolderSync (caseDb, root, folderId, false, {}, LibraryScan::buildDrumPathPrefixes (caseDb),
                                                        {}, &rejects, scanCase.gated ? gate : LibraryScan::WriteGate {});
        EXPECT_EQ (first.added, 600);
        EXPECT_EQ (first.skipped, 1);
        EXPECT_EQ (first.corrupted, 1);
        if (scanCase.gated)
        {
            EXPECT_GT (batches, 2);
        }
        const auto scanned = storedScanValues (caseFile);
        EXPECT_EQ (scanned.size(), 3u * 600u + 1u);
        EXPECT_EQ (scanned, storedScanValues (referenceFile));
        EXPECT_EQ (schemaText (caseFile), schemaText (referenceFile));
        // Every row is found by its words, as the reference's are.
        const juce::String matched = "SELECT group_concat(file_path, '|') FROM (SELECT m.file_path FROM midi_files_fts"
                                     " JOIN midi_files m ON m.id = midi_files_fts.rowid WHERE midi_files_fts MATCH 'chords'"
                                     " ORDER BY m.file_path)";
        EXPECT_EQ (RawSqlite (caseFile).queryText (matched), RawSqlite (referenceFile).queryText (matched));
        EXPECT_EQ (RawSqlite (caseFile).queryInt ("SELECT COUNT(*) FROM midi_files_fts"), 600);
    }
}
