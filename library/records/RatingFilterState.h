#pragma once

#include <set>

// The rating column filter: ratings 0..5, where 0 selects unrated files. Empty: inactive.
// A plain value.
struct RatingFilterState
{
    std::set<int> ratings;
};
