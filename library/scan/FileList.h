#pragma once

#include "library/scan/IndexIterator.h"
#include "library/scan/PathList.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace LibraryScan
{
// The files a scan found or plans to analyse, in the order added, held as their paths'
// bytes (a million files take a fraction of what a juce::File per file would). Each entry
// reads back as the juce::File of the path it was added with. Filled on one thread; then
// any number of threads may read it at once.
class FileList
{
public:
    using Iterator = IndexIterator<FileList, juce::File>;

    void push_back (const juce::File& file) { paths.add (file.getFullPathName()); }
    void emplace_back (const juce::String& path) { push_back (juce::File (path)); }

    juce::File operator[] (std::size_t index) const { return juce::File (paths[index]); }
    std::size_t size() const noexcept { return paths.size(); }
    bool empty() const noexcept { return paths.isEmpty(); }

    Iterator begin() const { return { *this, 0 }; }
    Iterator end() const { return { *this, size() }; }

private:
    PathList paths;
};
} // namespace LibraryScan
