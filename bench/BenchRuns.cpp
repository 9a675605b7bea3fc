#include "bench/BenchRuns.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>

namespace quillo::bench
{
bool isSmokeRun()
{
    // Read at registration too, before main runs.
    static const bool smoke = []
    {
        const char* value = std::getenv ("QUILLO_BENCH_SMOKE");
        return value != nullptr && std::strcmp (value, "1") == 0;
    }();
    return smoke;
}

int smokeRuns (int runs) { return isSmokeRun() ? 1 : runs; }

int smokeSized (int full, int small) { return isSmokeRun() ? small : full; }

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace quillo::bench
