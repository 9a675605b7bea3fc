// Files analysed per second by the one-file scan analysis: on one thread, and on
// a plain pool of the scanner's parse-pool size, over 2,000 generated files.
#include "bench/BenchRuns.h"
#include "library/scan/ScanAnalysis.h"
#include "library/scan/ScanRejectContext.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdlib>

namespace
{
// Generates a corpus of MIDI files once, then times how fast each file is turned into a write
// record, without storing the records in a database. Both benchmarks share the corpus through
// BenchCorpus::get and call the same analyse function, so they differ only in how the work is
// spread over threads. Each first checks that the corpus is complete, and stops with an error if
// any file yields no record, so a reported rate covers the whole corpus.
const int corpusFiles = quillo::bench::smokeSized (2000, 200);

// Mostly small loops, some full parts, a few long songs; every fourth file has drums.
juce::MidiFile generatedFile (juce::Random& random, int index)
{
    const int sizeClass = random.nextInt (10);
    // Of ten size classes, 0 to 5 give 8 to 63 notes a track, 6 to 8 give 200 to 799, and 9 gives
    // 2,000 to 5,999.
    const int notesPerTrack = sizeClass < 6 ? 8 + random.nextInt (56) : sizeClass < 9 ? 200 + random.nextInt (600) : 2000 + random.nextInt (4000);
    const int tracks = 1 + random.nextInt (4);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence conductor;
    // Microseconds per quarter note, from 400,000 (150 BPM) to 799,999 (about 75 BPM).
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (400000 + random.nextInt (400000)));
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4));
    file.addTrack (conductor);

    for (int t = 0; t < tracks; ++t)
    {
        // Channel 10 is the General MIDI drum channel. Only the first note track of files 0, 4, 8
        // and so on uses it; the others take channels 1 to 4 by position.
        const int channel = (index % 4 == 0 && t == 0) ? 10 : 1 + t;
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::programChange (channel, random.nextInt (128)));
        int tick = 0;
        for (int n = 0; n < notesPerTrack; ++n)
        {
            const int pitch = channel == 10 ? 36 + random.nextInt (12) : 48 + random.nextInt (36);
            // A note lasts 60 to 959 ticks while the next starts 120 to 480 ticks later, so notes
            // often overlap. The sequence keeps events sorted by time, so a note-off may be added
            // ahead of its turn.
            const int length = 60 + random.nextInt (900);
            track.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) (40 + random.nextInt (87))), tick);
            track.addEvent (juce::MidiMessage::noteOff (channel, pitch), tick + length);
            tick += 120 * (1 + random.nextInt (4));
        }
        // Pairs each note-on with its note-off. Where the same pitch starts again before it has
        // ended, JUCE inserts a note-off at that point.
        track.updateMatchedPairs();
        file.addTrack (track);
    }
    return file;
}

struct BenchCorpus
{
    BenchCorpus()
    {
        folder = quillo::bench::scratchFolder ("quillo-bench-scan");
        ::setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        root = folder.getChildFile ("Library");
        juce::Random random (42);
        for (int i = 0; i < corpusFiles; ++i)
        {
            const auto file = root.getChildFile ("Set " + juce::String (i % 40)).getChildFile ("Pattern " + juce::String (i) + ".mid");
            file.getParentDirectory().createDirectory();
            juce::FileOutputStream out (file);
            // A failed write ends the constructor early and leaves the file list short. The
            // benchmarks detect this by comparing its size with corpusFiles.
            if (! out.openedOk() || ! generatedFile (random, i).writeTo (out))
                return;
            bytes += out.getPosition();
            files.push_back (file);
        }
    }

    ~BenchCorpus() { folder.deleteRecursively(); }

    // Built on the first call, so whichever benchmark runs first pays for it before its timed
    // loop. The static lives until the program exits, when its destructor deletes the folder.
    static BenchCorpus& get()
    {
        static BenchCorpus corpus;
        return corpus;
    }

    juce::File folder, root;
    std::vector<juce::File> files;
    juce::int64 bytes = 0;
};

GenreManager::MatchSnapshot genres()
{
    GenreManager::MatchSnapshot snapshot;
    snapshot.keywords = { { "house", "House" }, { "techno", "Techno" }, { "hip hop", "Hip Hop" } };
    return snapshot;
}

bool analyse (const BenchCorpus& corpus, const juce::File& file, const GenreManager::MatchSnapshot& snapshot,
              LibraryScan::ScanRejectContext& context)
{
    // The trailing slash limits a plain prefix match to what lies inside "Set 0". With 40 folders,
    // that is files 0, 40, 80 and so on, 50 of 2,000. The list is rebuilt for each file, so its
    // cost is part of the measured time.
    const juce::StringArray drumPrefixes { corpus.root.getChildFile ("Set 0").getFullPathName() + "/" };
    return LibraryScan::createWriteRecord (file, corpus.root, 1, drumPrefixes, snapshot, &context).has_value();
}

void reportFiles (benchmark::State& state, const BenchCorpus& corpus)
{
    // Total files over all iterations, divided by elapsed time: three passes over 2,000 files in 3
    // s give 2,000 files per second. Call this after the loop, when the iteration count is final.
    state.counters["files_per_second"] = benchmark::Counter ((double) corpus.files.size() * (double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["corpus_MiB"] = (double) corpus.bytes / (1024.0 * 1024.0);
}

void BM_ScanAnalysisOneThread (benchmark::State& state)
{
    auto& corpus = BenchCorpus::get();
    if (corpus.files.size() != (size_t) corpusFiles)
        return state.SkipWithError ("could not write the corpus");
    const auto snapshot = genres();
    for (auto _ : state)
    {
        // A new context for each pass, so nothing recorded in one carries over into the next.
        LibraryScan::ScanRejectContext context;
        int analysed = 0;
        for (const auto& file : corpus.files)
            analysed += analyse (corpus, file, snapshot, context) ? 1 : 0;
        if (analysed != corpusFiles)
            return state.SkipWithError ("a file was rejected");
    }
    reportFiles (state, corpus);
}
// Wall-clock time is the basis of the rate, which keeps this figure comparable with the pool's,
// where the work is done on other threads.
BENCHMARK (BM_ScanAnalysisOneThread)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (quillo::bench::smokeRuns (3));

// A plain pool of max(1, N - 1) threads, the size of the scanner's parse pool.
void BM_ScanAnalysisParsePool (benchmark::State& state)
{
    auto& corpus = BenchCorpus::get();
    if (corpus.files.size() != (size_t) corpusFiles)
        return state.SkipWithError ("could not write the corpus");
    const auto snapshot = genres();
    // Eight processors give seven threads; a single one still gives one, not zero.
    const int threads = std::max (1, juce::SystemStats::getNumCpus() - 1);
    // Created outside the loop so that creating the pool is not timed.
    juce::ThreadPool pool (threads);

    for (auto _ : state)
    {
        LibraryScan::ScanRejectContext context;
        // The countdown starts at the full corpus size, not at the number of jobs queued so far,
        // so it cannot reach zero while jobs are still being added.
        std::atomic<int> remaining { corpusFiles }, analysed { 0 };
        juce::WaitableEvent finished;
        // Each job copies its file but refers to the other locals, so the pass must not leave this
        // scope before every job has counted down.
        for (const auto& file : corpus.files)
            pool.addJob ([&, file] {
                if (analyse (corpus, file, snapshot, context))
                    ++analysed;
                // Counted down after the result is recorded, so the total is complete when the
                // last job signals.
                if (--remaining == 0)
                    finished.signal();
            });
        finished.wait();
        if (analysed != corpusFiles)
            return state.SkipWithError ("a file was rejected");
    }
    state.counters["threads"] = threads;
    reportFiles (state, corpus);
}
BENCHMARK (BM_ScanAnalysisParsePool)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (quillo::bench::smokeRuns (3));
} // namespace
