// Files per second of a cold folder scan (empty library) of generated trees of 3,000 and
// 50,000 small MIDI files, and of an unchanged rescan of 100,000, through the scanner
// worker as the application runs it. Each cold scan also measures, on the same tree in
// the same run, how fast one thread reads every file from the page cache (the read limit)
// and reads and parses every file, and prints the scan's ratio to the read limit. The
// scale benchmark shows how the cold scan, the unchanged rescan and the scan's memory grow
// from 10,000 to 1,000,000 files.
#include "bench/BenchRuns.h"
#include "app/log/LogTap.h"
#include "app/log/QuilloLog.h"
#include "bench/library/GeneratedMidiTree.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/LibraryScanner.h"
#include "library/scan/ScanAnalysis.h"
#include "library/scan/StreamedFolderWrite.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
using quillo::bench::GeneratedMidiTree;
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

const GeneratedMidiTree& treeOf (int files)
{
    static std::map<int, std::unique_ptr<GeneratedMidiTree>> trees;
    auto& tree = trees[files];
    if (tree == nullptr)
        tree = std::make_unique<GeneratedMidiTree> (files);
    return *tree;
}

// Echoes the scan's phase timing lines to stderr for the length of a benchmark.
class ScanLogEcho
{
public:
    ScanLogEcho() { QuilloLog::ensureInstalled(); }

private:
    QuilloLog::LogTap tap { [] (const juce::String& message)
                            {
                                if (message.startsWith ("scan '"))
                                    std::fprintf (stderr, "  %s\n", message.toRawUTF8());
                            } };
};

// A fresh library that watches the tree, with its own data folder (log, reports).
struct BenchLibrary
{
    BenchLibrary (const GeneratedMidiTree& tree, const juce::String& name)
    {
        const auto home = tree.folder.getChildFile (name);
        home.deleteRecursively();
        ::setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        databaseFile = home.getChildFile ("db").getChildFile ("Quillo_Library.db");
        QuilloDatabase db;
        if (db.open (databaseFile))
            folderId = WatchedFolderRows::upsertWatchedFolder (db, tree.root.getFullPathName(), "Library", false);
    }

    int rowCount() const
    {
        QuilloDatabase db;
        if (! db.open (databaseFile))
            return -1;
        LibraryStatement count (db.connection(), "SELECT COUNT(*) FROM midi_files");
        return count.stepRow() ? count.columnInt (0) : -1;
    }

    juce::File databaseFile;
    std::int64_t folderId = 0;
};

// One foreground folder scan of the tree's root until the worker reports it (no message
// loop); the copy of the log into the library file that follows is let finish, untimed,
// and its seconds go to copySeconds (may be null).
double scanSeconds (LibraryScanner& scanner, const GeneratedMidiTree& tree, std::int64_t folderId,
                    double* copySeconds = nullptr)
{
    const auto start = Clock::now();
    scanner.requestScanFolder (tree.root, folderId, false, LibraryScan::ScanOrigin::Foreground);
    while (scanner.isWorkerActive())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    const double seconds = secondsSince (start);
    const auto copyStart = Clock::now();
    while (scanner.isThreadRunning())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    if (copySeconds != nullptr)
        *copySeconds = secondsSince (copyStart);
    return seconds;
}

double readLimitFilesPerSecond (const GeneratedMidiTree& tree)
{
    const auto start = Clock::now();
    juce::MemoryBlock data;
    std::int64_t bytes = 0;
    for (const auto& file : tree.files)
    {
        data.reset();
        file.loadFileAsData (data);
        bytes += (std::int64_t) data.getSize();
    }
    benchmark::DoNotOptimize (bytes);
    return tree.files.size() / secondsSince (start);
}

double parseFilesPerSecond (const GeneratedMidiTree& tree)
{
    const auto start = Clock::now();
    int parsed = 0;
    for (const auto& file : tree.files)
    {
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        if (in.openedOk() && midi.readFrom (in, true))
            ++parsed;
    }
    benchmark::DoNotOptimize (parsed);
    return tree.files.size() / secondsSince (start);
}

void BM_ScanColdFolder (benchmark::State& state)
{
    const auto& tree = treeOf ((int) state.range (0));
    const int cores = juce::SystemStats::getNumCpus();
    ScanLogEcho echo;
    for (auto _ : state)
    {
        BenchLibrary library (tree, "cold");
        double seconds = 0.0;
        {
            LibraryScanner scanner (library.databaseFile);
            seconds = scanSeconds (scanner, tree, library.folderId);
        }
        state.SetIterationTime (seconds);
        const double rate = tree.files.size() / seconds;
        const double readLimit = readLimitFilesPerSecond (tree);
        state.counters["files_per_s"] = rate;
        state.counters["files_per_s_per_core"] = rate / cores;
        state.counters["read_limit_files_per_s"] = readLimit;
        state.counters["parse_1thread_files_per_s"] = parseFilesPerSecond (tree);
        state.counters["ratio_to_read_limit"] = rate / readLimit;
        state.counters["rows"] = library.rowCount();
    }
    state.counters["cores"] = cores;
}
BENCHMARK (BM_ScanColdFolder)->Arg (3000)->Arg (50000)->Iterations (1)->Repetitions (quillo::bench::smokeRuns (3))->UseManualTime()->Unit (benchmark::kSecond);

// The writer alone: records of analysed files stored one after another into an empty
// library through the folder write the scan's writer thread uses, in one transaction
// (copies under new paths beyond the analysed ones).
// Records of analysed files of the 3,000-file tree, copied under new paths.
std::vector<MidiFileWrite> recordCopies (std::int64_t folderId, int first, int count, LibraryScan::ScanPlan& plan)
{
    const auto& tree = treeOf (3000);
    static std::vector<MidiFileWrite> analysed;
    if (analysed.empty())
        for (int i = 0; i < 300; ++i)
            if (auto record = LibraryScan::createWriteRecord (tree.files[i], tree.root, 1, {}, {}, nullptr))
                analysed.push_back (std::move (*record));
    std::vector<MidiFileWrite> writes;
    plan.root = tree.root;
    for (int i = first; i < first + count; ++i)
    {
        auto record = analysed[(size_t) i % analysed.size()];
        record.filePath = tree.root.getFullPathName() + "/copies/" + juce::String (i) + ".mid";
        record.watchedFolderId = folderId;
        plan.toAdd.emplace_back (record.filePath);
        writes.push_back (std::move (record));
    }
    return writes;
}

LibraryScan::ApplyResult writeFolder (QuilloDatabase& db, std::int64_t folderId, const LibraryScan::ScanPlan& plan,
                                      const std::vector<MidiFileWrite>& writes)
{
    LibraryScan::StreamedFolderWrite write (db, plan, folderId, {}, true);
    for (const auto& record : writes)
        write.write (record, false);
    return write.finish (writes, {}, nullptr, {}, nullptr);
}

// Times one folder write as the benchmark's iteration.
void timeFolderWrite (benchmark::State& state, QuilloDatabase& db, std::int64_t folderId, const LibraryScan::ScanPlan& plan,
                      const std::vector<MidiFileWrite>& writes)
{
    const auto start = Clock::now();
    const auto result = writeFolder (db, folderId, plan, writes);
    const double seconds = secondsSince (start);
    state.SetIterationTime (seconds);
    state.counters["records_per_s"] = (double) writes.size() / seconds;
    state.counters["rows"] = result.written;
}

void BM_ScanWriteRecords (benchmark::State& state)
{
    const int records = (int) state.range (0);
    for (auto _ : state)
    {
        BenchLibrary library (treeOf (3000), "write");
        QuilloDatabase db;
        db.open (library.databaseFile);
        LibraryScan::ScanPlan plan;
        const auto writes = recordCopies (library.folderId, 0, records, plan);
        timeFolderWrite (state, db, library.folderId, plan, writes);
    }
}
BENCHMARK (BM_ScanWriteRecords)->Arg (3000)->Arg (50000)->Iterations (1)->Repetitions (quillo::bench::smokeRuns (3))->UseManualTime()->Unit (benchmark::kSecond);

// The writer alone for a folder of new files smaller than the library it joins (50,000
// rows): the indexes stay, each row is inserted into them.
void BM_ScanWriteRecordsIntoLibrary (benchmark::State& state)
{
    const int existing = (int) state.range (0), records = (int) state.range (1);
    for (auto _ : state)
    {
        BenchLibrary library (treeOf (3000), "write-into");
        QuilloDatabase db;
        db.open (library.databaseFile);
        LibraryScan::ScanPlan before;
        writeFolder (db, library.folderId, before, recordCopies (library.folderId, 0, existing, before));
        LibraryScan::ScanPlan plan;
        const auto writes = recordCopies (library.folderId, existing, records, plan);
        timeFolderWrite (state, db, library.folderId, plan, writes);
    }
}
BENCHMARK (BM_ScanWriteRecordsIntoLibrary)->Args ({ quillo::bench::smokeSized (50000, 1000), 2000 })->Args ({ quillo::bench::smokeSized (50000, 1000), 100 })->Iterations (1)->Repetitions (quillo::bench::smokeRuns (3))->UseManualTime()->Unit (benchmark::kSecond);

void BM_ScanUnchangedRescan (benchmark::State& state)
{
    const auto& tree = treeOf ((int) state.range (0));
    // The library is scanned once for all repetitions; only the rescans are timed.
    static std::unique_ptr<BenchLibrary> library;
    if (library == nullptr)
    {
        library = std::make_unique<BenchLibrary> (tree, "rescan");
        LibraryScanner scanner (library->databaseFile);
        scanSeconds (scanner, tree, library->folderId);
    }
    ScanLogEcho echo;
    for (auto _ : state)
    {
        LibraryScanner scanner (library->databaseFile);
        const double seconds = scanSeconds (scanner, tree, library->folderId);
        state.SetIterationTime (seconds);
        state.counters["files_per_s"] = tree.files.size() / seconds;
        state.counters["rows"] = library->rowCount();
    }
}
BENCHMARK (BM_ScanUnchangedRescan)->Arg (quillo::bench::smokeSized (100000, 1000))->Iterations (1)->Repetitions (quillo::bench::smokeRuns (3))->UseManualTime()->Unit (benchmark::kSecond);
} // namespace

namespace
{
// The process's resident memory in MiB: now, or its peak since the last reset (Linux).
double residentMiB (const char* field)
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    const auto line = status.fromFirstOccurrenceOf (juce::String (field) + ":", false, false).upToFirstOccurrenceOf ("\n", false, false);
    return line.trim().getLargeIntValue() / 1024.0; // kB
}

// The bytes the process's allocations hold (every arena's chunks in use and the chunks
// mapped on their own). Not resident anonymous memory: a scan reuses what earlier work
// freed but kept mapped, which hides its own growth there.
double heapInUseMiB()
{
    const auto info = ::mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / 1048576.0;
}

void resetPeakResident()
{
    juce::File ("/proc/self/clear_refs").replaceWithText ("5");
}

// The highest heap in use and file-backed resident memory seen while it lives, sampled
// every 20 ms: the peak above also counts the library file's pages read through the
// memory map.
class ResidentPeakSampler
{
public:
    struct Peaks
    {
        double heapMiB = 0, fileMiB = 0;
    };

    ResidentPeakSampler()
        : sampler ([this]
                   {
                       std::unique_lock<std::mutex> lock (mutex);
                       do
                       {
                           peaks.heapMiB = juce::jmax (peaks.heapMiB, heapInUseMiB());
                           peaks.fileMiB = juce::jmax (peaks.fileMiB, residentMiB ("RssFile"));
                       }
                       while (! stopped.wait_for (lock, std::chrono::milliseconds (20), [this] { return done; }));
                   })
    {
    }

    ~ResidentPeakSampler() { stop(); }

    Peaks stop()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        stopped.notify_all();
        if (sampler.joinable())
            sampler.join();
        return peaks;
    }

private:
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    Peaks peaks;
    std::thread sampler;
};

// The figures of the smallest size, for each larger one to be shown against.
struct ScaleFigures
{
    double coldFilesPerSecond = 0, rescanSeconds = 0, peakGrowthMiB = 0, heapGrowthMiB = 0, fileGrowthMiB = 0,
           rescanPeakGrowthMiB = 0, rescanHeapGrowthMiB = 0;
};

const char* metOrNot (bool met)
{
    return met ? "met" : "NOT met";
}

// One scan's time and the resident memory it added at its peak: all of it, the heap's
// and the file-backed part.
struct MeasuredScan
{
    double seconds = 0, peakGrowthMiB = 0, heapGrowthMiB = 0, fileGrowthMiB = 0, logCopySeconds = 0;
};

// One folder scan of the tree by a scanner of its own, measured from the memory held before it.
MeasuredScan measuredScan (const GeneratedMidiTree& tree, const BenchLibrary& library)
{
    const double residentBefore = residentMiB ("VmRSS"), heapBefore = heapInUseMiB(),
                 fileBefore = residentMiB ("RssFile");
    resetPeakResident();
    MeasuredScan measured;
    {
        ResidentPeakSampler resident;
        LibraryScanner scanner (library.databaseFile);
        measured.seconds = scanSeconds (scanner, tree, library.folderId, &measured.logCopySeconds);
        const auto peaks = resident.stop();
        measured.heapGrowthMiB = peaks.heapMiB - heapBefore;
        measured.fileGrowthMiB = peaks.fileMiB - fileBefore;
    }
    measured.peakGrowthMiB = residentMiB ("VmHWM") - residentBefore;
    return measured;
}

// A cold scan with full analysis (empty library) of a generated tree, then an unchanged
// rescan of it, each with the resident memory it added at its peak; each size prints its
// figures beside the smallest size's. The million-file size runs when
// QUILLO_BENCH_MILLION_FILES is set (its tree takes a few GB of the temporary folder).
void BM_ScanScale (benchmark::State& state)
{
    static ScaleFigures smallest;
    const int files = (int) state.range (0);
    ScanLogEcho echo;
    for (auto _ : state)
    {
        // Each size's tree is removed before the next is made.
        const GeneratedMidiTree tree (files);
        BenchLibrary library (tree, "scale");
        const double residentBefore = residentMiB ("VmRSS");
        const auto cold = measuredScan (tree, library);
        const auto rescan = measuredScan (tree, library);
        state.SetIterationTime (cold.seconds);
        const ScaleFigures figures { files / cold.seconds,  rescan.seconds,       cold.peakGrowthMiB, cold.heapGrowthMiB,
                                     cold.fileGrowthMiB,    rescan.peakGrowthMiB, rescan.heapGrowthMiB };
        if (smallest.coldFilesPerSecond == 0)
            smallest = figures;
        state.counters["cold_files_per_s"] = figures.coldFilesPerSecond;
        state.counters["rescan_s"] = rescan.seconds;
        state.counters["scan_log_copy_after_s"] = cold.logCopySeconds;
        state.counters["scan_peak_rss_growth_mib"] = cold.peakGrowthMiB;
        state.counters["scan_peak_heap_growth_mib"] = cold.heapGrowthMiB;
        state.counters["scan_peak_heap_bytes_per_file"] = cold.heapGrowthMiB * 1048576.0 / files;
        state.counters["scan_peak_file_backed_growth_mib"] = cold.fileGrowthMiB;
        state.counters["rescan_peak_rss_growth_mib"] = rescan.peakGrowthMiB;
        state.counters["rescan_peak_heap_growth_mib"] = rescan.heapGrowthMiB;
        state.counters["rescan_peak_file_backed_growth_mib"] = rescan.fileGrowthMiB;
        state.counters["rss_before_mib"] = residentBefore;
        state.counters["rows"] = library.rowCount();
        std::fprintf (stderr,
                      "  %d files: cold scan %.0f files/s (x%.2f of the smallest size; goal 12,000: %s; the log copied into the"
                      " library file in %.1f s after it was reported), unchanged rescan %.2f s"
                      " (x%.1f; goal at 1,000,000 under 15 s%s), scan peak memory +%.0f MiB (x%.2f), of it heap +%.0f MiB (x%.2f),"
                      " file-backed +%.0f MiB, %.0f heap bytes a file (goal at 1,000,000 at most 100%s); rescan peak memory +%.0f MiB (x%.2f), of it heap +%.0f MiB (x%.2f), file-backed +%.0f MiB\n",
                      files, figures.coldFilesPerSecond, figures.coldFilesPerSecond / smallest.coldFilesPerSecond,
                      metOrNot (figures.coldFilesPerSecond >= 12000), cold.logCopySeconds, rescan.seconds, rescan.seconds / smallest.rescanSeconds,
                      files >= 1000000 ? (rescan.seconds < 15.0 ? ": met" : ": NOT met") : "", cold.peakGrowthMiB,
                      cold.peakGrowthMiB / juce::jmax (1.0, smallest.peakGrowthMiB), cold.heapGrowthMiB,
                      cold.heapGrowthMiB / juce::jmax (1.0, smallest.heapGrowthMiB), cold.fileGrowthMiB,
                      cold.heapGrowthMiB * 1048576.0 / files,
                      files >= 1000000 ? (cold.heapGrowthMiB * 1048576.0 / files <= 100.0 ? ": met" : ": NOT met") : "",
                      rescan.peakGrowthMiB, rescan.peakGrowthMiB / juce::jmax (1.0, smallest.rescanPeakGrowthMiB),
                      rescan.heapGrowthMiB, rescan.heapGrowthMiB / juce::jmax (1.0, smallest.rescanHeapGrowthMiB),
                      rescan.fileGrowthMiB);
    }
}

void scaleSizes (benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg (quillo::bench::smokeSized (10000, 500))->Arg (100000);
    if (std::getenv ("QUILLO_BENCH_MILLION_FILES") != nullptr)
        benchmark->Arg (1000000);
}
BENCHMARK (BM_ScanScale)->Apply (scaleSizes)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
} // namespace
