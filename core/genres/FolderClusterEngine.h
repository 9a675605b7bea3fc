#pragma once

#include "core/genres/GenreDefinition.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// Genre suggestions from the names of the folders that hold library files:
// words and word pairs, filler words dropped, spelling variants and a few
// aliases folded together, file counts added up, and whether an existing genre
// already covers each. Stateless apart from two constant tables built once;
// any thread.
struct FolderClusterEngine
{
    struct Cluster
    {
        juce::String name; // as written in the largest folder, at most 64 characters
        juce::StringArray variants;
        int fileCount = 0;
        bool matched = false;
        juce::String matchedGenre;
    };

    // Lower-cased with "-", " " and "_" removed.
    static juce::String normalize (const juce::String& text);
    static bool isStopword (const juce::String& word);
    // Characters below U+0020 dropped, cut at `maxLength` characters, trimmed.
    static juce::String sanitize (const juce::String& text, int maxLength);
    static juce::String resolveAlias (const juce::String& normalised);

    // `filesPerFolderName`: folder name (last path component) to the number of
    // library files directly in folders of that name. Largest clusters first.
    static std::vector<Cluster> clusterFolderNames (const std::map<juce::String, int>& filesPerFolderName,
                                                    const std::vector<GenreDefinition>& genres, int minimumFiles);
};
