#pragma once

#include "library/scan/IndexIterator.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace LibraryScan
{
// Paths held as their UTF-8 bytes: each folder once for a run of paths in it, then each
// path's name, so a million library rows or found files, which come folder by folder,
// take little more than their names. Each reads back as the text it was added as, in the
// order added. Filled on one thread; then any number of threads may read it at once.
class PathList
{
public:
    using Iterator = IndexIterator<PathList, juce::String>;

    // A path cut where the list cuts it: its folder (with the last separator) and its name.
    struct Parts
    {
        std::string_view folder, name;
    };
    static Parts partsOf (std::string_view utf8) noexcept;

    PathList() = default;
    PathList (const juce::StringArray& paths); // NOLINT: a list of texts stands for one
    PathList (std::initializer_list<juce::String> paths);

    void add (std::string_view utf8);
    void add (const juce::String& path);

    Parts partsAt (std::size_t index) const noexcept;
    bool holdsAt (std::size_t index, std::string_view utf8) const noexcept; // the path added there has these bytes
    std::string bytesOf (std::size_t index) const;
    juce::String operator[] (std::size_t index) const;
    std::size_t size() const noexcept { return nameLengths.size(); }
    bool isEmpty() const noexcept { return nameLengths.empty(); }

    Iterator begin() const { return { *this, 0 }; }
    Iterator end() const { return { *this, size() }; }

    friend bool operator== (const PathList& list, const juce::StringArray& texts);

private:
    static constexpr std::size_t namesPerStart = 16;
    // Names go into blocks of this size, none across two, so the list never copies them
    // to grow, nor holds room it does not fill.
    static constexpr std::size_t blockSize = 1 << 20;
    static std::size_t startFitting (std::size_t end, std::size_t length) noexcept;

    std::string folders;                   // each run's folder with its last separator
    std::vector<std::size_t> folderEnds;   // per run, where its folder ends in folders
    std::vector<std::size_t> runFirstPath; // per run, the index of its first path
    std::vector<std::string> nameBlocks;
    std::size_t namesEnd = 0;               // where the last name ends, counted over whole blocks
    std::vector<std::uint16_t> nameLengths; // per path
    std::vector<std::size_t> nameStarts;    // where the name of every 16th path starts, as namesEnd counts
};
} // namespace LibraryScan
