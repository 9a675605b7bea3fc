/*
 * Calls runUpTo with rising absolute limits, one step apart, and finishes with a single
 * longer-reaching call if epochs remain.
 */
#include "core/galaxy/EpochChunks.h"

#include <algorithm>

int EpochChunks::stepFor (int totalEpochs)
{
    return std::max (totalEpochs / 20, 1);
}

EpochChunks::Outcome EpochChunks::run (int totalEpochs, const std::function<int()>& epochsDone,
                                       const std::function<void (int limit)>& runUpTo,
                                       const std::function<void (int, int)>& progress, const std::function<bool()>& cancel)
{
    const int step = stepFor (totalEpochs);
    // For 47 epochs the step is 2, so the limits run 2, 4 up to 46, and epoch 47 is left to the
    // catch-up below.
    for (int limit = step; limit <= totalEpochs; limit += step)
    {
        if (cancel && cancel())
            return Outcome::CancelledBetweenChunks;
        runUpTo (limit);
        if (progress)
            progress (limit, totalEpochs);
    }

    if (epochsDone() < totalEpochs)
    {
        if (cancel && cancel())
            return Outcome::CancelledBeforeCatchUp;
        runUpTo (totalEpochs);
    }
    return Outcome::Completed;
}
