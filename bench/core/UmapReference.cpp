/*
 * Runs a Python script as a child process on the given rows and brings back its embedding and its
 * time. The rows go out through one temporary file and the coordinates come back through another,
 * while the time is read from the script's printed output. Each failure leaves measured false and
 * puts its reason in note; a run switched off by the environment sets a flag of its own. The call
 * blocks until the script ends, with no time limit.
 */
#include "bench/core/UmapReference.h"

#include <algorithm>

namespace quillo::bench
{
namespace
{
// The one exit code that sends run() on to the next interpreter instead of ending it with a
// failure.
constexpr int notInstalled = 3;

UmapReference failed (const juce::String& why)
{
    UmapReference result;
    result.note = "umap-learn reference failed: " + why;
    return result;
}
} // namespace

UmapReference UmapReference::run (const std::vector<float>& rows, int dims, int epochs)
{
    // Zero or negative dims give 0 rows instead of a division by zero. 116 floats at 58 dims are 2
    // rows.
    const int count = dims > 0 ? (int) (rows.size() / (size_t) dims) : 0;
    if (juce::SystemStats::getEnvironmentVariable ("QUILLO_BENCH_UMAP_REFERENCE", {}) == "off")
    {
        UmapReference result;
        result.switchedOff = true;
        result.note = "no reference (switched off)";
        return result;
    }

    const juce::File script (juce::String (QUILLO_BENCH_SOURCE_DIR) + "/core/umap_reference.py");
    if (! script.existsAsFile())
        return failed ("script missing");

    // Both files are deleted when these objects go out of scope, so they must outlive the child
    // and the reading of its output.
    const juce::TemporaryFile input (".f32"), output (".f32");
    if (! input.getFile().replaceWithData (rows.data(), rows.size() * sizeof (float)))
        return failed ("cannot write the vectors");

    // Debian's umap-learn belongs to the system Python, which a PATH python3 may not be.
    for (const auto* python : { "/usr/bin/python3", "python3" })
    {
        juce::ChildProcess child;
        if (! child.start (juce::StringArray { python, script.getFullPathName(), input.getFile().getFullPathName(), juce::String (dims),
                                               juce::String (epochs), output.getFile().getFullPathName() },
                           juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            continue;
        // Its errors and warnings come with the time line, so a failure says what went wrong.
        const auto printed = child.readAllProcessOutput();
        // The output is read to its end before this wait, because a child blocked on a full pipe
        // would never exit. With -1 the wait has no limit.
        child.waitForProcessToFinish (-1);
        const auto exitCode = (int) child.getExitCode();
        if (exitCode == notInstalled)
            continue;
        const auto lines = juce::StringArray::fromLines (printed);
        const auto* timeLine = std::find_if (lines.begin(), lines.end(),
                                             [] (const juce::String& line) { return line.startsWith ("seconds "); });
        if (exitCode != 0 || timeLine == lines.end())
            return failed ("exit code " + juce::String (exitCode) + ": " + printed.trim().getLastCharacters (400));

        juce::MemoryBlock data;
        output.getFile().loadFileAsData (data);
        // Two floats per row, so 1,000 rows must give 8,000 bytes. The check comes before the
        // copy, which then fills the vector exactly; for a non-zero count it also catches an
        // output file that was never written.
        if (data.getSize() != (size_t) count * 2 * sizeof (float))
            return failed ("unexpected embedding size");

        UmapReference result;
        result.measured = true;
        result.seconds = timeLine->fromFirstOccurrenceOf ("seconds ", false, false).getDoubleValue();
        result.embedding.resize ((size_t) count * 2);
        data.copyTo (result.embedding.data(), 0, data.getSize());
        result.note = "reference measured (umap-learn)";
        return result;
    }
    // Reached only when each interpreter either did not start or exited with notInstalled.
    return failed ("umap-learn is not installed for /usr/bin/python3 (Debian package umap-learn)");
}
} // namespace quillo::bench
