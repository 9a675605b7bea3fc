/*
 * Works out target paths for copies and exports, answering refused input with an empty file. A
 * returned path was free when it was tested, but nothing reserves it until the caller creates it.
 */
#include "app/paths/BulkExportPaths.h"

#include "app/platform/FileSystem.h"

bool BulkExportPaths::isSameOrInside (const juce::File& folder, const juce::File& candidate)
{
    if (folder == juce::File() || candidate == juce::File())
        return false;
    // isAChildOf is false for the folder itself, hence the separate comparison.
    return candidate == folder || candidate.isAChildOf (folder);
}

juce::File BulkExportPaths::mirroredTargetFile (const juce::File& sourceRoot, const juce::File& sourceFile,
                                                const juce::File& targetRoot, const juce::String& baseName)
{
    // The plainChildFile call only tests baseName here, before any path is built from it; its
    // result is not used further.
    if (sourceRoot == juce::File() || ! sourceFile.isAChildOf (sourceRoot) || plainChildFile (targetRoot, baseName) == juce::File())
        return {};

    // The source file lies below sourceRoot, so its parent's path starts with the root's.
    const auto parent = sourceFile.getParentDirectory();
    // Without its trailing slash the root's length is where the relative part begins. Root "/a",
    // parent "/a/b/c" and target "/t" give "/b/c" and so "/t/b/c"; a root of "/" becomes empty and
    // the parent's whole path is kept.
    const auto rootPath = sourceRoot.getFullPathName().trimCharactersAtEnd ("/");
    const auto folder = parent == sourceRoot ? targetRoot
                                             : juce::File (targetRoot.getFullPathName().trimCharactersAtEnd ("/")
                                                           + parent.getFullPathName().substring (rootPath.length()));
    // Includes the dot and only the last part, so "take.v2.mid" gives ".mid".
    const auto extension = sourceFile.getFileExtension();

    auto candidate = plainChildFile (folder, baseName + extension);
    for (int counter = 1; candidate.exists(); ++counter)
        candidate = plainChildFile (folder, baseName + "_" + juce::String (counter) + extension);
    return candidate;
}

juce::File BulkExportPaths::uniqueChildFolder (const juce::File& parent, const juce::String& name)
{
    auto candidate = plainChildFile (parent, name);
    if (candidate == juce::File())
        return {};
    for (int counter = 2; candidate.exists(); ++counter)
        candidate = plainChildFile (parent, name + " " + juce::String (counter));
    return candidate;
}

juce::File BulkExportPaths::plainChildFile (const juce::File& folder, const juce::String& name)
{
    return quillo::platform::plainChildFile (folder, name);
}
