#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace quillo::master
{
// The parent-folder names of every library file, counted, read through a connection of
// the caller's own. Any thread; memory grows with the distinct folder names only.
struct GenreFolderScan
{
    struct Result
    {
        std::map<juce::String, int> counts;
        int totalFiles = 0;
        bool opened = false;
    };

    static Result scan (const juce::File& databaseFile);
};
} // namespace quillo::master
