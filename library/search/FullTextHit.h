#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A row of a full-text match and what a read puts beside it: how many times the row holds
// the phrase, until a ranked read puts the row's rank in its place. One type for the
// index's own reader and the rank, so that a common match's hits (megabytes of them) are
// read into the list that is then ranked, not copied into it.
struct FullTextHit
{
    std::int64_t id;
    double value;
};

// How many of a match's ranked hits took each rank value, where the ranking counted them as
// it went (each value once, in no order); empty where it did not.
using FullTextRankTally = std::vector<std::pair<double, std::size_t>>;
