// Files per second of a full library scan through the scanner worker: 20,000 generated
// MIDI files into an empty library, then a rescan with nothing changed. The galaxy layout
// that ends a full scan is left out (it has a bench of its own).
#include "bench/BenchRuns.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/LibraryScanner.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// Builds a temporary library on disk, then times two scans of it through one scanner.
// ScanBenchLibrary writes the MIDI files and registers their root folder in a database, and its
// own connection is gone before the scanner is given the same database file. The scans run on the
// scanner's worker while the benchmark thread polls for their end. The row count is read back
// afterwards, outside the timed spans.
const int scanBenchFiles = quillo::bench::smokeSized (20000, 500);

void writeGeneratedFile (const juce::File& target, juce::Random& random)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    const int channel = 1 + random.nextInt (10);
    for (int n = 0, tick = 0; n < 16 + random.nextInt (48); ++n, tick += 240)
    {
        const int pitch = 40 + random.nextInt (40);
        // Notes start 240 ticks apart, an eighth at 480 ticks per quarter, and end after 200, so
        // two notes never overlap.
        track.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) 100), tick);
        track.addEvent (juce::MidiMessage::noteOff (channel, pitch), tick + 200);
    }
    track.updateMatchedPairs();
    file.addTrack (track);
    // The output stream does not create missing folders, so the parent has to exist before it
    // opens.
    target.getParentDirectory().createDirectory();
    juce::FileOutputStream out (target);
    file.writeTo (out);
}

struct ScanBenchLibrary
{
    ScanBenchLibrary()
    {
        folder = quillo::bench::scratchFolder ("quillo-bench-scanner");
        ::setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        root = folder.getChildFile ("Library");
        // The fixed seed gives the same files on every run, which keeps results comparable.
        juce::Random random (7);
        // Files are spread over 100 folders by remainder: file 205 becomes "Set 5/Loop 205.mid".
        for (int i = 0; i < scanBenchFiles; ++i)
            writeGeneratedFile (root.getChildFile ("Set " + juce::String (i % 100)).getChildFile ("Loop " + juce::String (i) + ".mid"),
                                random);
        databaseFile = folder.getChildFile ("db").getChildFile ("Quillo_Library.db");
        QuilloDatabase db;
        if (db.open (databaseFile))
            WatchedFolderRows::upsertWatchedFolder (db, root.getFullPathName(), "Library", false);
    }
    ~ScanBenchLibrary() { folder.deleteRecursively(); }

    juce::File folder, root, databaseFile;
};

// Runs one full scan and waits for the worker to end (no message loop needed).
void runFullScan (LibraryScanner& scanner)
{
    LibraryScanner::ScanRequest request;
    request.type = LibraryScanner::RequestType::FullScan;
    request.requestId = scanner.takeRequestId();
    scanner.enqueue (request);
    // Polling adds up to about one 5 ms sleep to the measured time. The loop relies on the worker
    // counting as active by the time enqueue returns.
    while (scanner.isWorkerActive())
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
}

void BM_LibraryFullScan (benchmark::State& state)
{
    // Declared before the scanner so that it is destroyed after it: the folder must not be deleted
    // while the scanner still exists.
    ScanBenchLibrary library;
    LibraryScanner scanner (library.databaseFile);
    LibraryScanner::ScanWork work;
    work.buildGalaxy = [] (LibraryScanner&, QuilloDatabase&) { return GalaxyLayoutCoordinator::Result { GalaxyLayoutCoordinator::Status::UpToDate }; };
    scanner.setScanWork (work);

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        runFullScan (scanner);
        const auto empty = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const auto again = std::chrono::steady_clock::now();
        runFullScan (scanner);
        const auto unchanged = std::chrono::duration<double> (std::chrono::steady_clock::now() - again).count();
        // The iteration time is the sum of both scans. With 20,000 files, 4 s and then 1 s report
        // 5 s, 5,000 files/s and 20,000 files/s.
        state.SetIterationTime (empty + unchanged);
        state.counters["empty_files_per_s"] = scanBenchFiles / empty;
        state.counters["rescan_files_per_s"] = scanBenchFiles / unchanged;
    }
    QuilloDatabase db;
    if (db.open (library.databaseFile))
    {
        LibraryStatement count (db.connection(), "SELECT COUNT(*) FROM midi_files");
        // A count of -1 means the query gave no row; if the database does not open, the counter is
        // absent.
        state.counters["rows"] = count.stepRow() ? count.columnInt (0) : -1;
    }
}
// One iteration only: a second would find the library already filled, and its first scan would no
// longer start from empty.
BENCHMARK (BM_LibraryFullScan)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
} // namespace
