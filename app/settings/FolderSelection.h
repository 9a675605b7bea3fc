#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The library sidebar's folder selection: whole watched folders (roots) and
// subfolders by path prefix. A plain value; the thread that owns it.
struct FolderSelection
{
    // Library folder ids in the order they were added; never 0, no repeats.
    std::vector<juce::int64> folderIds;
    // Subfolder path prefixes in the order they were added.
    std::vector<juce::String> folderPathPrefixes;

    // Appends the id unless it is 0 or already a root.
    void addRoot (juce::int64 folderId);
    // Empties both lists, then adds the id (0 leaves the selection empty).
    void setSingleRoot (juce::int64 folderId);
    // Exactly this path among the subfolders (no prefix test).
    bool hasSubfolder (const juce::String& path) const;
    bool isEmpty() const noexcept { return folderIds.empty() && folderPathPrefixes.empty(); }
};
