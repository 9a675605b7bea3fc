#pragma once

#include <juce_core/juce_core.h>

namespace quillo::bench
{
// A smoke run (QUILLO_BENCH_SMOKE=1, scripts/lib/bench_smoke.sh) only checks that every
// benchmark still runs to its end without an error: each runs once, on its smallest input.

bool isSmokeRun();

// A benchmark's fixed iteration or repetition count: one in a smoke run.
int smokeRuns (int runs);

// A fixture's size: `small` in a smoke run.
int smokeSized (int full, int small);

// Runs the message loop for a time: how the window benchmarks let a window settle.
void pump (int milliseconds);

// A new folder in this run's folder in the temporary folder, its name starting with the
// prefix. Every one is removed again as the program ends, after whatever wrote into it
// after its benchmark removed it (a data folder's log, written as the program closes);
// what a killed run left is removed by the next run. Any thread.
juce::File scratchFolder (const juce::String& prefix);

// Removes every scratch folder: the program's exit handler.
void removeScratchFolders();
} // namespace quillo::bench
