#pragma once

#include <functional>

// Drives an optimisation of totalEpochs epochs in about 20 chunks, so cancel is noticed
// and progress advances in about 5 % steps. Runs on the calling thread; the callables
// are called on it, between chunks only.
struct EpochChunks
{
    enum class Outcome
    {
        Completed,
        CancelledBetweenChunks,
        CancelledBeforeCatchUp
    };

    // totalEpochs / 20, at least 1.
    static int stepFor (int totalEpochs);

    // runUpTo (limit) continues the optimisation up to that epoch. Before each chunk cancel
    // is asked (when set); after it progress (limit, total) is reported. When the total is
    // not a multiple of the step, one catch-up run ends the work without a progress call.
    static Outcome run (int totalEpochs, const std::function<int()>& epochsDone, const std::function<void (int limit)>& runUpTo,
                        const std::function<void (int, int)>& progress, const std::function<bool()>& cancel);
};
