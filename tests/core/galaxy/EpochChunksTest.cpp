/*
 * Checks how a run of epochs is cut into chunks, reported and cancelled, along with the default
 * epoch count. runChunks replaces the real work with a counter that jumps to whatever limit it is
 * given, and records the calls. The tests then read from that record how many chunks ran, where
 * they ended and which outcome was returned.
 */
#include "core/galaxy/EpochChunks.h"
#include "core/galaxy/UmapEmbedding.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Run
{
    EpochChunks::Outcome outcome;
    std::vector<int> limits;   // every runUpTo call
    std::vector<int> progress; // every progress call's done value
};

Run runChunks (int total, int cancelOnAsk)
{
    Run run;
    // asked counts the cancel queries and the query numbered cancelOnAsk answers yes. A value of
    // -1 is never reached, so such a run completes.
    int done = 0, asked = 0;
    run.outcome = EpochChunks::run (
        total, [&] { return done; },
        [&] (int limit)
        {
            run.limits.push_back (limit);
            done = limit;
        },
        [&] (int progressDone, int progressTotal)
        {
            EXPECT_EQ (progressTotal, total);
            run.progress.push_back (progressDone);
        },
        [&] { return ++asked == cancelOnAsk; });
    return run;
}
} // namespace

TEST (EpochChunks, EpochCountsByLibrarySize)
{
    // The larger counts fit 200 + 3000000 / unique: 20000 gives 200 + 150. For 10001 that is
    // 499.97, so 500 requires rounding and not truncation.
    const std::pair<int, int> cases[] = { { 2, 500 }, { 10000, 500 }, { 10001, 500 }, { 20000, 350 }, { 30000, 300 }, { 50000, 260 } };
    for (const auto& [unique, epochs] : cases)
        EXPECT_EQ (UmapEmbedding::defaultEpochCount (unique), epochs) << unique;
}

TEST (EpochChunks, ChunksProgressAndCatchUp)
{
    struct Case
    {
        int total;
        int step;
        int chunks;
        bool catchUp;
    };
    // The step is total / 20 rounded down, but at least 1. For 350 that is 17, and 20 chunks end
    // at 340, so one more call must reach 350; a total of 10 gets ten chunks of 1.
    const Case cases[] = { { 500, 25, 20, false }, { 300, 15, 20, false }, { 350, 17, 20, true }, { 260, 13, 20, false }, { 10, 1, 10, false } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (EpochChunks::stepFor (c.total), c.step);
        const auto run = runChunks (c.total, -1);
        EXPECT_EQ (run.outcome, EpochChunks::Outcome::Completed);
        ASSERT_EQ ((int) run.progress.size(), c.chunks) << c.total;
        EXPECT_EQ (run.progress.back(), c.step * c.chunks);
        EXPECT_EQ ((int) run.limits.size(), c.chunks + (c.catchUp ? 1 : 0));
        EXPECT_EQ (run.limits.back(), c.total);
    }
    EXPECT_EQ (runChunks (350, -1).progress.back(), 340) << "the catch-up from 340 to 350 reports no progress";
}

TEST (EpochChunks, CancelBetweenChunksAndBeforeCatchUp)
{
    // The first query comes before the first chunk, so no work has been done yet.
    const auto fromStart = runChunks (500, 1);
    EXPECT_EQ (fromStart.outcome, EpochChunks::Outcome::CancelledBetweenChunks);
    EXPECT_TRUE (fromStart.limits.empty());

    // Twenty queries precede the twenty chunks; the 21st comes before the catch-up, which leaves
    // the run at 340.
    const auto catchUp = runChunks (350, 21);
    EXPECT_EQ (catchUp.outcome, EpochChunks::Outcome::CancelledBeforeCatchUp);
    EXPECT_EQ (catchUp.limits.back(), 340);
}
