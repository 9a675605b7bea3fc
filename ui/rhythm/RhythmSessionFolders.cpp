/*
 * Gives each panel's result files a place on disk and clears out what closed panels left behind.
 * refreshStamp keeps a session folder young; removeExpired walks the root, asks childTimeMs for
 * the age of each candidate and deletes those past the expiry. The caller's own session is skipped
 * by path, whatever its age.
 */
#include "ui/rhythm/RhythmSessionFolders.h"

#include "app/paths/PathProvider.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "app/platform/FileTimes.h"
#include "app/platform/OwnedFolder.h"

namespace RhythmSessionFolders
{
juce::File rhythmRoot()
{
    return PathProvider::forUser().getTransformsDirectory().getChildFile ("rhythm");
}

juce::File stampFile (const juce::File& sessionFolder)
{
    return sessionFolder.getChildFile (".session-stamp");
}

bool refreshStamp (const juce::File& sessionFolder)
{
    if (! sessionFolder.createDirectory())
        return false;
    const auto stamp = stampFile (sessionFolder);
    if (! stamp.existsAsFile() && ! stamp.create())
        return false;
    return stamp.setLastModificationTime (juce::Time::getCurrentTime());
}

namespace
{
// 0 when the age cannot be read: such a child is never judged expired.
juce::int64 childTimeMs (const juce::File& child, const quillo::platform::FolderEntry& entry)
{
    // A loose file directly in the root has no stamp, so its own modification time counts.
    if (! entry.isDirectory)
        return quillo::platform::modificationTimeMs (child);

    juce::int64 folderMs = 0;
    if (! quillo::platform::isOwnedRealFolder (child, &folderMs))
        return 0;
    const auto stamp = stampFile (child);
    // A stamp that is a link would lend the folder some other file's time, so it is ignored and
    // the folder's own time stands.
    if (stamp.existsAsFile() && ! stamp.isSymbolicLink())
        if (const auto stampMs = quillo::platform::modificationTimeMs (stamp); stampMs > 0)
            return juce::jmax ((juce::int64) stampMs, folderMs);
    return folderMs;
}
} // namespace

int removeExpired (const juce::File& root, const juce::File& ownSession, juce::int64 nowMs)
{
    int removed = 0;
    for (const auto& entry : quillo::platform::readFolder (root.getFullPathName().toStdString()))
    {
        if (entry.isLink || ! entry.statusKnown)
            continue;
        if (! juce::CharPointer_UTF8::isValidString (entry.name.data(), (int) entry.name.size()))
            continue;
        const auto child = quillo::platform::fileBelow (root, juce::String::fromUTF8 (entry.name.data(), (int) entry.name.size()));
        if (child.getFullPathName().equalsIgnoreCase (ownSession.getFullPathName()))
            continue;
        const auto timeMs = childTimeMs (child, entry);
        // Strictly older only: with the expiry at 86,400,000 ms, a child exactly 24 hours old is
        // still kept, as is one whose time came back as 0.
        if (timeMs <= 0 || timeMs >= nowMs - expiryMs)
            continue;
        if (child.deleteRecursively (false))
            ++removed;
    }
    return removed;
}
} // namespace RhythmSessionFolders
