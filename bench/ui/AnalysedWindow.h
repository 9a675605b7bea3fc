#pragma once
// A window on the analysed library of 100,000 files, for the window benchmarks that
// need the real processor and editor over it. Needs a display (xvfb-run).
#include "bench/BenchRuns.h"
#include "bench/library/AnalysedLibrary.h"

#include "app/settings/QuilloSettings.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/BrowseEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace quillo::bench
{
// Runs body with a window on the analysed library, or marks the run skipped.
template <typename Body>
void withAnalysedWindow (benchmark::State& state, Body&& body)
{
    const auto dataFolder = analysedDataFolder();
    if (dataFolder == juce::File())
        return state.SkipWithError ("no analysed library");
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
            body (*editor);
            editor.reset();
            pump (50);
        }
        processor.reset();
        pump (50);
    }
    ::setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
}
} // namespace quillo::bench
