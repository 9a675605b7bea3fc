#pragma once

#include <juce_core/juce_core.h>

// Path rules of the operations that copy or export whole folders, and the one
// rule by which a name from outside becomes a child of a folder. They only test
// whether paths exist and create nothing. Static, no state; any thread.
struct BulkExportPaths
{
    // True when the candidate is the folder itself or lies inside it at any depth.
    static bool isSameOrInside (const juce::File& folder, const juce::File& candidate);

    // The source file's place below sourceRoot mirrored below targetRoot, named
    // baseName plus the source's extension, "_1", "_2", ... added while taken.
    // Empty when the file is not inside sourceRoot or baseName is not a plain name.
    static juce::File mirroredTargetFile (const juce::File& sourceRoot, const juce::File& sourceFile,
                                          const juce::File& targetRoot, const juce::String& baseName);

    // The first free child "name", "name 2", "name 3", ...; empty for a name that is not plain.
    static juce::File uniqueChildFolder (const juce::File& parent, const juce::String& name);

    // The child of folder called name, or an empty file when the name could leave
    // the folder: empty, ".", "..", or holding a path separator. A leading "~"
    // stays part of the name.
    static juce::File plainChildFile (const juce::File& folder, const juce::String& name);
};
