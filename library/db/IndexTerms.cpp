/*
 * Stores sorted words end to end in one string and marks where each one stops. The strict order
 * that append enforces is what lets startingWith use a binary search and stop at the first word
 * without the prefix.
 */
#include "library/db/IndexTerms.h"

#include <limits>

std::string_view IndexTerms::at (std::size_t index) const
{
    // With "ab" and "cde" stored, ends is {2, 5}: index 1 starts at 2 and is 3 long.
    const std::size_t start = index == 0 ? 0 : ends[index - 1];
    return std::string_view (text).substr (start, ends[index] - start);
}

bool IndexTerms::append (std::string_view term)
{
    if (! ends.empty() && ! (at (ends.size() - 1) < term))
        return false;
    if (text.size() + term.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    text.append (term);
    ends.push_back ((std::uint32_t) text.size());
    return true;
}

std::optional<std::vector<std::string>> IndexTerms::startingWith (std::string_view prefix, std::size_t most) const
{
    // The first word not before the prefix; those that begin with it follow it.
    std::size_t low = 0, high = ends.size();
    while (low < high)
    {
        const auto middle = low + (high - low) / 2;
        if (at (middle) < prefix)
            low = middle + 1;
        else
            high = middle;
    }
    std::vector<std::string> words;
    for (auto index = low; index < ends.size() && at (index).substr (0, prefix.size()) == prefix; ++index)
    {
        // Tested before adding, so exactly `most` matches still succeed.
        if (words.size() == most)
            return std::nullopt;
        words.emplace_back (at (index));
    }
    return words;
}
