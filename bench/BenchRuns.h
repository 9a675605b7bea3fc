#pragma once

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
} // namespace quillo::bench
