#pragma once

#include <cstdint>

namespace LibraryBrowse
{
// The sidebar's fixed collection badges. The tempo ranges are inclusive at both ends, so
// 100 and 140 each count in two ranges. A plain value for any thread.
struct CollectionCounts
{
    int total = 0;
    int rated = 0;
    int unrated = 0;
    int recentlyPlayed = 0;
    int tempo60to100 = 0;
    int tempo100to140 = 0;
    int tempo140Up = 0;
};

// Files of one key root by mode, as the sidebar's key collections show them.
struct KeyRootModeCounts
{
    std::int32_t both = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
};
} // namespace LibraryBrowse
