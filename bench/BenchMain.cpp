#include "bench/BenchRuns.h"
#include "tests/support/XErrorHandler.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Registered first, so it runs after the statics the benchmarks make are gone.
    std::atexit (quillo::bench::removeScratchFolders);
    quillo::test::installXErrorHandlerIfDisplay();
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
