#include "bench/BenchRuns.h"
#include "tests/support/XErrorHandler.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Registered first, so it runs after the statics the benchmarks make are gone.
    std::atexit (quillo::bench::removeScratchFolders);
    quillo::test::installXErrorHandlerIfDisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    // The framework forks gsettings for the theme and the display scale when it first meets
    // the desktop (xvfb-run's display has no settings owner to ask). Asked here, while the
    // process has one thread: a fork while another thread holds the sanitizer's allocator
    // lock leaves a child that never reaches exec, and outlives the run.
    if (quillo::test::displayIsSet())
        juce::Desktop::getInstance().getDisplays();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
