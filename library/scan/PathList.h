#pragma once

#include "library/scan/IndexIterator.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace LibraryScan
{
// Paths held as their UTF-8 bytes one after another: a million library rows take their
// bytes and an offset each rather than a juce::String each. Each reads back as the text
// it was added as, in the order added. Filled on one thread; then any number of threads
// may read it at once.
class PathList
{
public:
    using Iterator = IndexIterator<PathList, juce::String>;

    PathList() = default;
    PathList (const juce::StringArray& paths); // NOLINT: a list of texts stands for one
    PathList (std::initializer_list<juce::String> paths);

    void add (std::string_view utf8);
    void add (const juce::String& path);

    std::string_view bytesOf (std::size_t index) const noexcept;
    juce::String operator[] (std::size_t index) const;
    std::size_t size() const noexcept { return ends.size(); }
    bool isEmpty() const noexcept { return ends.empty(); }

    Iterator begin() const { return { *this, 0 }; }
    Iterator end() const { return { *this, size() }; }

    friend bool operator== (const PathList& list, const juce::StringArray& texts);

private:
    std::string bytes;
    std::vector<std::size_t> ends; // per path, where its bytes end
};
} // namespace LibraryScan
