/*
 * Turns folder paths into prefixes that end in a slash, so that the drum test is a plain,
 * case-sensitive comparison of path starts.
 */
#include "library/scan/DrumPathPrefixes.h"
#include "library/db/WatchedFolderRows.h"

namespace LibraryScan
{
juce::String drumPathPrefix (const juce::String& folderPath)
{
    // Without this an empty path would resolve to the current working directory and mark its files
    // as drums.
    if (folderPath.isEmpty())
        return {};
    const auto absolute = juce::File::isAbsolutePath (folderPath)
                              ? folderPath
                              : juce::File::getCurrentWorkingDirectory().getChildFile (folderPath).getFullPathName();
    const auto stripped = absolute.trimCharactersAtEnd ("/");
    // The closing slash keeps sibling folders apart: "/m/drums//" becomes "/m/drums/", which does
    // not match "/m/drums2/a.mid". The root "/" strips to nothing and gives no prefix.
    return stripped.isEmpty() ? juce::String() : stripped + "/";
}

juce::StringArray buildDrumPathPrefixes (const LibraryConnection& db)
{
    juce::StringArray prefixes;
    auto append = [&prefixes] (const juce::String& path)
    {
        const auto prefix = drumPathPrefix (path);
        if (prefix.isNotEmpty())
            prefixes.add (prefix);
    };
    for (const auto& folder : WatchedFolderRows::getWatchedFolders (db, true))
        if (folder.isDrum)
            append (folder.folderPath);
    for (const auto& path : WatchedFolderRows::getAllDrumSubfolderPaths (db))
        append (path);
    return prefixes;
}

bool isInDrumFolder (const juce::String& filePath, const juce::StringArray& drumPathPrefixes)
{
    for (const auto& prefix : drumPathPrefixes)
        if (filePath.startsWith (prefix))
            return true;
    return false;
}
} // namespace LibraryScan
