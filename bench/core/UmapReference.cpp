#include "bench/core/UmapReference.h"

namespace quillo::bench
{
namespace
{
constexpr int notInstalled = 3;

UmapReference recorded (int count, const juce::String& why)
{
    UmapReference result;
    const auto seconds = UmapReference::recordedSeconds (count);
    result.seconds = seconds.value_or (0.0);
    result.note = (seconds ? "reference recorded (" : "no reference (") + why + ")";
    return result;
}
} // namespace

std::optional<double> UmapReference::recordedSeconds (int count)
{
    // umap-learn 0.5.3, 15 cores, medians of 3 rounds, its compiler warmed up.
    switch (count)
    {
        case 3089: return 7.26;
        case 10000: return 10.1;
        case 50000: return 28.4;
        default: return std::nullopt;
    }
}

UmapReference UmapReference::run (const std::vector<float>& rows, int dims, int epochs)
{
    const int count = dims > 0 ? (int) (rows.size() / (size_t) dims) : 0;
    if (juce::SystemStats::getEnvironmentVariable ("QUILLO_BENCH_UMAP_REFERENCE", {}) == "off")
        return recorded (count, "measuring switched off");

    const juce::File script (juce::String (QUILLO_BENCH_SOURCE_DIR) + "/core/umap_reference.py");
    if (! script.existsAsFile())
        return recorded (count, "script missing");

    const juce::TemporaryFile input (".f32"), output (".f32");
    if (! input.getFile().replaceWithData (rows.data(), rows.size() * sizeof (float)))
        return recorded (count, "cannot write the vectors");

    // Debian's umap-learn belongs to the system Python, which a PATH python3 may not be.
    for (const auto* python : { "/usr/bin/python3", "python3" })
    {
        juce::ChildProcess child;
        if (! child.start (juce::StringArray { python, script.getFullPathName(), input.getFile().getFullPathName(), juce::String (dims),
                                               juce::String (epochs), output.getFile().getFullPathName() },
                           juce::ChildProcess::wantStdOut))
            continue;
        const auto printed = child.readAllProcessOutput();
        child.waitForProcessToFinish (-1);
        const auto exitCode = (int) child.getExitCode();
        if (exitCode == notInstalled)
            continue;
        if (exitCode != 0 || ! printed.startsWith ("seconds "))
            return recorded (count, "umap-learn failed");

        juce::MemoryBlock data;
        output.getFile().loadFileAsData (data);
        if (data.getSize() != (size_t) count * 2 * sizeof (float))
            return recorded (count, "unexpected embedding size");

        UmapReference result;
        result.measured = true;
        result.seconds = printed.fromFirstOccurrenceOf ("seconds ", false, false).getDoubleValue();
        result.embedding.resize ((size_t) count * 2);
        data.copyTo (result.embedding.data(), 0, data.getSize());
        result.note = "reference measured (umap-learn)";
        return result;
    }
    return recorded (count, "umap-learn not installed");
}
} // namespace quillo::bench
