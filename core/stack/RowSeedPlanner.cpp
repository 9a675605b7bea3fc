/*
 * Pairs a row's empty columns with the filled column each is to be varied from.
 */
#include "core/stack/RowSeedPlanner.h"

#include <algorithm>

bool RowSeedPlanner::isAllEmpty (const Filled& filled)
{
    return std::none_of (filled.begin(), filled.end(), [] (bool f) { return f; });
}

bool RowSeedPlanner::isAllFull (const Filled& filled)
{
    return std::all_of (filled.begin(), filled.end(), [] (bool f) { return f; });
}

std::vector<SeedPlanEntry> RowSeedPlanner::computePlan (const Filled& filled)
{
    // The flags are read as given: a planned cell does not become a source.
    std::vector<SeedPlanEntry> plan;
    for (int target = 1; target < 4; ++target)
    {
        if (filled[(size_t) target])
            continue;
        // With columns 0 and 3 filled, columns 1 and 2 both use 0, at intensities 1 and 2. A
        // target with nothing filled to its left gets no entry.
        for (int source = target - 1; source >= 0; --source)
        {
            if (filled[(size_t) source])
            {
                plan.push_back ({ target, source, target - source });
                break;
            }
        }
    }
    return plan;
}
