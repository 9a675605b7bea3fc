/*
 * Sweeps abandoned tool folders out of one directory. An entry must be a real folder, carry a
 * known name prefix and be old enough before it is deleted with its contents.
 */
#include "mcp/cores/WorkDirScavenger.h"

#include "app/platform/DirectoryReader.h"
#include "app/platform/WallClock.h"
#include "app/text/Utf8Text.h"

namespace quillo::mcp
{
int scavengeStaleWorkDirs (const juce::File& workRoot, int64_t ageMs)
{
    if (workRoot == juce::File() || workRoot.isSymbolicLink() || ! workRoot.isDirectory())
        return 0;

    // With ageMs 3600000, a folder last modified exactly one hour ago meets the cutoff and goes;
    // one modified a millisecond later stays.
    const auto cutoff = platform::wallClockMillis() - ageMs;
    int deleted = 0;
    for (const auto& entry : platform::readFolder (workRoot.getFullPathName().toStdString()))
    {
        if (entry.isLink || ! entry.isDirectory || ! text::isValidUtf8 (entry.name.data(), entry.name.size()))
            continue;
        const auto name = juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size());
        if (! (name.startsWith ("cmd_") || name.startsWith ("rhythm_") || name.startsWith ("lx_") || name.startsWith ("split_")))
            continue;

        const auto folder = workRoot.getChildFile (name);
        if (folder.getLastModificationTime().toMilliseconds() <= cutoff && folder.deleteRecursively (false))
            ++deleted;
    }
    return deleted;
}
} // namespace quillo::mcp
