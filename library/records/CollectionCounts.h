#pragma once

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
} // namespace LibraryBrowse
