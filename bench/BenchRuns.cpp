#include "bench/BenchRuns.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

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

namespace
{
struct ScratchFolders
{
    std::mutex lock;
    std::vector<juce::File> folders;
};

// Never destroyed: the exit handler runs after the program's statics are gone.
ScratchFolders& scratchFolders()
{
    static auto* const folders = new ScratchFolders();
    return *folders;
}
} // namespace

juce::File scratchFolder (const juce::String& prefix)
{
    auto& scratch = scratchFolders();
    const std::lock_guard<std::mutex> hold (scratch.lock);
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, {}, false);
    folder.createDirectory();
    scratch.folders.push_back (folder);
    return folder;
}

void removeScratchFolders()
{
    auto& scratch = scratchFolders();
    const std::lock_guard<std::mutex> hold (scratch.lock);
    for (const auto& folder : scratch.folders)
        folder.deleteRecursively();
    scratch.folders.clear();
}
} // namespace quillo::bench
