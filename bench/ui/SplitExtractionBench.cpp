// The Split tab's synchronous work on the message thread for a 16-channel file of
// 50,000 notes: the source analysis, the mode choice and the extraction through
// the processor, which writes one part file per channel. It should stay under 150 ms.
#include "app/paths/PathProvider.h"
#include "bench/master/BenchDoruvuFiles.h"
#include "bench/ui/SplitBenchFiles.h"
#include "core/split/SplitModeDetect.h"
#include "library/records/FileRecord.h"
#include "master/processor/MasterProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void analyseAndExtract (QuilloMasterProcessor& processor, const LibraryBrowse::FileRecord& record)
{
    juce::MidiFile file;
    juce::MidiMessageSequence merged;
    int ticksPerQuarter = 0;
    std::vector<ChannelInfo> channels;
    processor.loadChannelParts (record, file, merged, ticksPerQuarter, channels);
    benchmark::DoNotOptimize (SplitModeDetect::detectMode (channels));
    NotePattern pattern;
    bool failed = false;
    const auto parts = processor.extractSplitPartsFromRecord (record, SplitPartOptions {}, &failed, &pattern);
    if (parts.size() != 16)
        throw std::runtime_error ("expected 16 parts");
}

void SplitAnalyseAndExtract50kNotes (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    QuilloMasterProcessor processor;
    LibraryBrowse::FileRecord record;
    record.found = true;
    record.filePath = quillo::bench::writeChannelTracks (home.getChildFile ("sixteen.mid"), 1, 16, 50000 / 16 + 1).getFullPathName();
    const auto transforms = PathProvider::forUser().getTransformsDirectory();
    const bool reuse = state.range (0) != 0;
    for (auto _ : state)
    {
        if (! reuse)
        {
            state.PauseTiming();
            transforms.deleteRecursively();
            state.ResumeTiming();
        }
        analyseAndExtract (processor, record);
    }
    home.deleteRecursively();
}
} // namespace

// 0: every part file written afresh; 1: the part files of the same options reused.
BENCHMARK (SplitAnalyseAndExtract50kNotes)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
