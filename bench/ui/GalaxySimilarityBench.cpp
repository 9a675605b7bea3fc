// The first "Find Similar in Galaxy" of a window over 100,000 galaxy vectors: the
// message thread's share (the vectors read through the processor's connection, the
// index built, the source found and the search posted) should stay under 400 ms.
// The neighbour search itself runs on the galaxy pool and is not counted. Needs a
// display (xvfb-run).
#include "bench/BenchRuns.h"
#include "bench/library/SyntheticLibrary.h"

#include "app/settings/QuilloSettings.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace
{
using quillo::bench::SyntheticLibrary;

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A copy of the synthetic library in a data folder of its own, with a galaxy vector for
// every file; the other benchmarks keep a library without vectors.
juce::File vectorDataFolder()
{
    static const juce::File folder = []
    {
        const auto& library = SyntheticLibrary::get();
        if (! library.ready)
            return juce::File();
        const auto dataFolder = library.folder.getChildFile ("with-vectors"); // removed with the library
        const auto copy = dataFolder.getChildFile (library.file.getRelativePathFrom (library.folder));
        if (! copy.getParentDirectory().createDirectory() || ! library.file.copyFileTo (copy))
            return juce::File();
        QuilloDatabase db;
        if (! db.open (copy) || ! db.execute ("BEGIN"))
            return juce::File();
        std::mt19937 random (7);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        QuilloDatabase::GalaxyVectorRecord record;
        record.version = 2;
        record.vector.resize (58);
        for (juce::int64 id = 1; id <= SyntheticLibrary::files; ++id)
        {
            record.fileId = id;
            for (auto& v : record.vector)
                v = value (random);
            if (! db.storeGalaxyVector (record))
                return juce::File();
        }
        return db.execute ("COMMIT") ? dataFolder : juce::File();
    }();
    return folder;
}

void BM_FindSimilarInGalaxy_First (benchmark::State& state)
{
    const auto dataFolder = vectorDataFolder();
    if (dataFolder == juce::File())
    {
        state.SkipWithError ("no library with vectors");
        return;
    }
    const juce::String savedDataHome (std::getenv ("XDG_DATA_HOME"));
    ::setenv ("XDG_DATA_HOME", dataFolder.getFullPathName().toRawUTF8(), 1);
    {
        QuilloSettings settings;
        settings.writeObject (juce::var (new juce::DynamicObject()));
        settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
        auto processor = std::make_unique<QuilloMasterProcessor>();
        pump (1500);
        if (processor->getLibraryOperations().getConnection() == nullptr)
        {
            state.SkipWithError ("the library did not open");
        }
        else
        {
            auto editor = std::make_unique<QuilloBrowseEditor> (*processor);
            pump (300);
            juce::int64 source = 1;
            size_t vectors = 0;
            for (auto _ : state)
            {
                state.PauseTiming();
                editor->onLibraryChanged(); // drops the index, so every run is a first one
                pump (100);
                source = source % SyntheticLibrary::files + 997;
                state.ResumeTiming();
                editor->findSimilarInGalaxy (source);
                state.PauseTiming();
                vectors = editor->getGalaxySimilarityIndex() != nullptr ? editor->getGalaxySimilarityIndex()->size() : 0;
                pump (200); // the neighbour search finishes on its pool
                state.ResumeTiming();
            }
            state.counters["vectors"] = (double) vectors;
            if (vectors != (size_t) SyntheticLibrary::files)
                state.SkipWithError ("the index was not built from every vector");
            editor.reset();
            pump (50);
        }
        processor.reset();
        pump (50);
    }
    ::setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
}
BENCHMARK (BM_FindSimilarInGalaxy_First)->Iterations (quillo::bench::smokeRuns (5))->Unit (benchmark::kMillisecond);
} // namespace
