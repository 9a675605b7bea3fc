#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One cell to generate in a row: which cell, from which source cell, how far.
struct SeedPlanEntry
{
    int32_t targetColumn = 0;
    int32_t sourceColumn = 0;
    int32_t intensity = 1; // 1..3
};

// Which empty cells of a row are filled from which filled cells: each empty
// column after the first from the nearest filled column to its left, with the
// distance as intensity. Pure; any thread.
struct RowSeedPlanner
{
    using Filled = std::array<bool, 4>;

    static bool isAllEmpty (const Filled& filled);
    static bool isAllFull (const Filled& filled);
    // For a row that is not full; column 0 is never a target.
    static std::vector<SeedPlanEntry> computePlan (const Filled& filled);
};
