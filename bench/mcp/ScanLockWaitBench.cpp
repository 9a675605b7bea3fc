// How long library_rate waits while another thread force-rescans a 12,000-file library
// with library_scan, both through the tool handlers on one library: the p99 and the
// longest of the ratings made during the scan (a rating that gave up counts with the time
// it waited).
#include "bench/library/GeneratedMidiTree.h"
#include "bench/library/SyntheticLibrary.h"

#include "mcp/server/McpErrors.h"
#include "mcp/tools/LibraryEditTools.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
using quillo::bench::GeneratedMidiTree;

constexpr int scanTreeFiles = 12000;

// Sets an environment variable for its lifetime, then puts the old value back.
class EnvValue
{
public:
    // The name is kept as a pointer and read again in the destructor, so it must outlive the
    // object; the callers here pass literals.
    EnvValue (const char* variableName, const juce::String& value) : name (variableName)
    {
        const char* old = std::getenv (name);
        hadValue = old != nullptr;
        // Copied before the variable is set, because setenv may invalidate the text getenv
        // returned. hadValue keeps a variable that was empty apart from one that was not set.
        previous = hadValue ? juce::String (old) : juce::String();
        ::setenv (name, value.toRawUTF8(), 1);
    }
    ~EnvValue() { hadValue ? (void) ::setenv (name, previous.toRawUTF8(), 1) : (void) ::unsetenv (name); }

private:
    const char* name;
    juce::String previous;
    bool hadValue = false;
};

juce::var arguments (const juce::String& json) { return juce::JSON::parse (json); }

void BM_RatingWaitDuringForcedRescan (benchmark::State& state)
{
    static GeneratedMidiTree tree (scanTreeFiles);
    const EnvValue data ("XDG_DATA_HOME", tree.folder.getChildFile ("data").getFullPathName());
    // Both handlers find the library through this variable. It is set before the scan thread
    // starts and restored after that thread has been joined.
    const EnvValue database ("QUILLO_MCP_DB", tree.folder.getChildFile ("scanlock.db").getFullPathName());
    const auto folder = juce::JSON::toString (tree.root.getFullPathName());
    const auto first = quillo::mcp::toolLibraryScan (arguments ("{\"folder\": " + folder + "}"));
    // Skipped files count too: the tree and its database outlive a call of this function, so a
    // later call may find the files already recorded.
    if ((int) first["counts"]["scanned"] + (int) first["counts"]["skipped"] != scanTreeFiles)
        return state.SkipWithError ("the first scan did not take the library in");
    // Left open on purpose: the loop appends the rating and the closing brace.
    const auto rated = "{\"paths\": [" + juce::JSON::toString (tree.files[0].getFullPathName()) + "], \"rating\": ";

    std::vector<double> waits;
    int failed = 0;
    double scanSeconds = 0;
    for (auto _ : state)
    {
        std::atomic<bool> scanning { true };
        const double scanStart = juce::Time::getMillisecondCounterHiRes();
        std::thread scan ([&]
        {
            // An exception that leaves a thread's function ends the process. Catching the tool's
            // error also lets the flag below fall, without which the rating loop would not end.
            try
            {
                quillo::mcp::toolLibraryScan (arguments ("{\"folder\": " + folder + ", \"force\": true}"));
            }
            catch (const quillo::mcp::ToolError&)
            {
            }
            scanning = false;
        });
        juce::Thread::sleep (500); // the scan plans and starts writing
        // The rating runs through 1 to 5 and starts over, so each call asks for another value than
        // the one before it. waits and failed are touched by this thread alone and need no lock.
        for (int i = 0; scanning; ++i)
        {
            const double start = juce::Time::getMillisecondCounterHiRes();
            try
            {
                quillo::mcp::toolLibraryRate (arguments (rated + juce::String (1 + i % 5) + "}"));
            }
            catch (const quillo::mcp::ToolError&)
            {
                ++failed;
            }
            waits.push_back (juce::Time::getMillisecondCounterHiRes() - start);
            // Spaces the ratings out; the pause lies outside the measured wait.
            juce::Thread::sleep (20);
        }
        scan.join();
        // Taken after the join, so it can include the end of the last rating and its pause.
        scanSeconds = (juce::Time::getMillisecondCounterHiRes() - scanStart) / 1000.0;
    }
    // Happens when the scan takes less than the 500 ms sleep. The maximum below also needs at
    // least one element.
    if (waits.empty())
        return state.SkipWithError ("the scan ended before a rating was made");
    state.counters["p99_wait_ms"] = quillo::bench::percentile99 (waits);
    state.counters["max_wait_ms"] = *std::max_element (waits.begin(), waits.end());
    state.counters["ratings"] = (double) waits.size();
    state.counters["ratings_failed"] = failed;
    state.counters["scan_s"] = scanSeconds;
}
BENCHMARK (BM_RatingWaitDuringForcedRescan)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
