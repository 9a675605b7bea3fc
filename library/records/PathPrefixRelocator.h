#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// One moved location: every stored path at or below oldPrefix now lives below newPrefix.
struct PathPrefixRelocation
{
    juce::String oldPrefix;
    juce::String newPrefix;
};

// The path arithmetic of folder relocation. Pure functions; any thread.
namespace PathPrefixRelocator
{
// The rewritten path, or nothing when no relocation covers it. A prefix covers the path
// itself and what lies below it after "/" or "\\" (so /A/Sub does not cover /A/Subway);
// the longest covering prefix wins, the earlier one on equal lengths.
std::optional<juce::String> relocatePathByPrefix (const juce::String& path, const std::vector<PathPrefixRelocation>& relocations);

// Where a path would be if its volume were mounted as one of the roots: "/Volumes/<name>",
// a drive letter, or on Linux "/media/<user>/<name>", "/run/media/<user>/<name>" and
// "/mnt/<name>". Empty for a path on no volume.
juce::StringArray deriveVolumeSwapCandidates (const juce::String& path, const juce::StringArray& volumeRoots);
// The same with the volumes one folder level below the given mount folders (for
// example "/Volumes" or "/media/me"); the first mount folder holding the path counts.
juce::StringArray deriveVolumeSwapCandidates (const juce::String& path, const juce::StringArray& volumeRoots,
                                              const juce::StringArray& mountFolders);

// White space trimmed, trailing separators dropped ("/" alone stays).
juce::String trimRoot (const juce::String& root);

// The framework's absolute form of the path; the text itself when it is not absolute.
juce::String normalisedPath (const juce::String& path);

// Strictly below the parent (equal paths are not children).
bool isChildPath (const juce::String& path, const juce::String& parent);

// The file's path under the new root: from its relative path when it has one, else by
// prefix from its stored path (usedFallback set); empty when neither gives one.
juce::String buildRelocatedFilePath (const juce::String& oldRoot, const juce::String& newRoot, const juce::String& storedPath,
                                     const juce::String& relativePath, bool* usedFallback);
} // namespace PathPrefixRelocator
