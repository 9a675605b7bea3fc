/*
 * Names the folder where drags stage their files and clears out old staging folders, checking
 * ownership before it lists or deletes anything.
 */
#include "ui/shell/files/DragCache.h"

#include "app/platform/DirectoryReader.h"
#include "app/platform/OwnedFolder.h"
#include "ui/notes/MidiDragExport.h"

namespace quillo::ui::DragCache
{
juce::File folder()
{
    return MidiDragExport::temporaryDragFolder();
}

int removeStale (const juce::File& cacheFolder, juce::int64 nowMs)
{
    constexpr juce::int64 maxAgeMs = 24LL * 60 * 60 * 1000;
    // Another user's folder, or a link someone placed, is not ours to clean.
    if (! quillo::platform::isOwnedRealFolder (cacheFolder))
        return 0;

    int removed = 0;
    for (const auto& entry : quillo::platform::readFolder (cacheFolder.getFullPathName().toStdString()))
    {
        // rfind with position 0 is a prefix test, so "my-folder-1" is passed over.
        if (entry.isLink || entry.name.rfind ("folder-", 0) != 0)
            continue;
        // Names are raw bytes from the system, and fromUTF8 needs valid UTF-8.
        if (! juce::CharPointer_UTF8::isValidString (entry.name.c_str(), (int) entry.name.size()))
            continue;
        const auto child = cacheFolder.getChildFile (juce::String::fromUTF8 (entry.name.c_str(), (int) entry.name.size()));
        juce::int64 modifiedMs = 0;
        if (! quillo::platform::isOwnedRealFolder (child, &modifiedMs))
            continue;
        // Exactly 24 hours old still stays. The false argument keeps the deletion from following
        // symbolic links.
        if (nowMs - modifiedMs > maxAgeMs && child.deleteRecursively (false))
            ++removed;
    }
    return removed;
}
} // namespace quillo::ui::DragCache
