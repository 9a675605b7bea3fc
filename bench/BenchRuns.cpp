#include "bench/BenchRuns.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <signal.h>
#include <unistd.h>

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
    juce::File run; // where they lie; none until the first
};

// Never destroyed: the exit handler runs after the program's statics are gone.
ScratchFolders& scratchFolders()
{
    static auto* const folders = new ScratchFolders();
    return *folders;
}

constexpr const char* runFolderPrefix = "quillo-bench-run-";

// A run's scratch folders lie in one folder named for its process, so that what a killed
// run left (a million-file library takes most of a gigabyte) is found and removed by the
// next: the folders of processes that no longer run.
juce::File makeRunFolder()
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    for (const auto& left : temp.findChildFiles (juce::File::findDirectories, false, juce::String (runFolderPrefix) + "*"))
    {
        const auto pid = left.getFileName().fromFirstOccurrenceOf (runFolderPrefix, false, false);
        if (pid.containsOnly ("0123456789") && pid.isNotEmpty() && ::kill ((pid_t) pid.getLargeIntValue(), 0) != 0
            && errno == ESRCH)
            left.deleteRecursively();
    }
    auto run = temp.getChildFile (runFolderPrefix + juce::String ((juce::int64) ::getpid()));
    run.createDirectory();
    return run;
}
} // namespace

juce::File scratchFolder (const juce::String& prefix)
{
    auto& scratch = scratchFolders();
    const std::lock_guard<std::mutex> hold (scratch.lock);
    if (scratch.run == juce::File())
        scratch.run = makeRunFolder();
    auto folder = scratch.run.getNonexistentChildFile (prefix, {}, false);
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
    if (scratch.run != juce::File())
        scratch.run.deleteRecursively();
}
} // namespace quillo::bench
