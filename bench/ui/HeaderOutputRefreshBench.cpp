// The header's output refresh when nothing changed, with three live Receivers, as
// the window's 20 ms poll calls it; it should stay under 20 us.
#include "ui/header/HeaderOutputBar.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_HeaderOutputRefreshUnchanged (benchmark::State& state)
{
    quillo::ui::HeaderOutputBar bar;
    bar.hostDescription = [] { return juce::String ("Apple Logic"); };
    quillo::ui::OutputInputs in;
    in.mode = 1;
    in.auditionUuid = "6f1c2a9e-0000-4000-8000-000000000002";
    in.dawSync = in.autoFollow = true;
    in.followTarget = 2;
    for (int i = 0; i < 3; ++i)
        in.receivers.push_back ({ "6f1c2a9e-0000-4000-8000-00000000000" + juce::String (i), "Receiver " + juce::String (i), i });
    bar.refresh (in);
    for (auto _ : state)
        benchmark::DoNotOptimize (bar.refresh (in));
}
BENCHMARK (BM_HeaderOutputRefreshUnchanged)->Unit (benchmark::kMicrosecond);
} // namespace
