#pragma once

#include "library/scan/IndexIterator.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LibraryScan
{
// The files a scan found or plans to analyse, in the order added, held as UTF-8 bytes:
// each folder once for a run of files in it, then each file's name. A million files take
// a fraction of what a juce::File per file would. Each entry reads back as the juce::File
// of the path it was added with. Filled on one thread; then any number of threads may
// read it at once.
class FileList
{
public:
    using Iterator = IndexIterator<FileList, juce::File>;

    void push_back (const juce::File& file);
    void emplace_back (const juce::String& path) { push_back (juce::File (path)); }

    juce::File operator[] (std::size_t index) const;
    std::size_t size() const noexcept { return nameLengths.size(); }
    bool empty() const noexcept { return nameLengths.empty(); }

    Iterator begin() const { return { *this, 0 }; }
    Iterator end() const { return { *this, size() }; }

private:
    static constexpr std::size_t namesPerStart = 64;

    std::string folders;                   // each run's folder with its last separator
    std::vector<std::size_t> folderEnds;   // per run, where its folder ends in folders
    std::vector<std::size_t> runFirstFile; // per run, the index of its first file
    std::string names;
    std::vector<std::uint16_t> nameLengths; // per file
    std::vector<std::size_t> nameStarts;    // where the name of every 64th file starts
};
} // namespace LibraryScan
