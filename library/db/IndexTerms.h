#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words of the full-text index, each once, in the index's byte order, kept as one
// text: a prefix's words are looked up among them. Filled on one thread; then any
// number of threads may read it at once.
class IndexTerms
{
public:
    // Adds a word after all others; false (nothing added) when it does not sort after the
    // last one or the text would outgrow its offsets.
    bool append (std::string_view term);

    // The words that begin with the prefix, in order; none when more than `most` do.
    std::optional<std::vector<std::string>> startingWith (std::string_view prefix, std::size_t most) const;

    std::size_t size() const noexcept { return ends.size(); }

private:
    std::string_view at (std::size_t index) const;

    std::string text;
    std::vector<std::uint32_t> ends; // each word's end in the text
};
