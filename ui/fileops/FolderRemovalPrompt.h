#pragma once

#include "library/records/WatchedFolder.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quillo::ui
{
// What a folder removal asks about: the chosen roots and the subfolders outside
// them, with the confirmation's texts. Empty (total 0) when nothing is left.
struct FolderRemovalPrompt
{
    std::vector<LibraryBrowse::WatchedFolder> roots;
    std::vector<juce::String> subfolders;
    int total = 0;
    juce::String title, message;
};

// A root's display name, else the last part of its path.
juce::String watchedFolderName (const LibraryBrowse::WatchedFolder& folder);
// True when path lies strictly under root's full path (case-sensitive).
bool liesUnderRoot (const juce::String& path, const juce::String& rootPath);

FolderRemovalPrompt buildFolderRemovalPrompt (const std::vector<LibraryBrowse::WatchedFolder>& watched,
                                              const std::vector<juce::int64>& ids, const std::vector<juce::String>& paths);

// The receipt after the removal: done of total, the one name when one was done.
juce::String folderRemovalReceipt (int done, int total, const juce::String& name);
} // namespace quillo::ui
