/*
 * Checks which patterns isTextbookBeat accepts: note 42 on all eight steps, 36 on 0 and 4 and 38
 * on 2 and 6 pass, while variants that break this shape are refused. Each call of rockBeat()
 * builds a new list, so a case can extend its own.
 */
#include "core/grooves/TextbookBeat.h"

#include <gtest/gtest.h>

namespace
{
using Hits = std::vector<std::pair<double, int>>;

// One bar of eighth-note steps (step length 1).
Hits rockBeat()
{
    Hits hits;
    for (int step = 0; step < 8; ++step)
        hits.push_back ({ step, 42 });
    for (const auto step : { 0, 4 })
        hits.push_back ({ step, 36 });
    for (const auto step : { 2, 6 })
        hits.push_back ({ step, 38 });
    return hits;
}
} // namespace

TEST (TextbookBeat, Patterns)
{
    EXPECT_TRUE (TextbookBeat::isTextbookBeat (rockBeat(), 1.0));

    Hits kickSnare;
    for (int step = 0; step < 8; ++step)
        kickSnare.push_back ({ step, step % 2 == 0 ? 36 : 38 });
    EXPECT_FALSE (TextbookBeat::isTextbookBeat (kickSnare, 1.0));

    Hits allTogether;
    for (int step = 0; step < 8; ++step)
        for (const auto note : { 36, 38, 42 })
            allTogether.push_back ({ step, note });
    EXPECT_FALSE (TextbookBeat::isTextbookBeat (allTogether, 1.0));

    auto withToms = rockBeat();
    // The beat has 12 hits, so these four make 4 of 16 lie outside 36, 38 and 42.
    for (int i = 0; i < 4; ++i)
        withToms.push_back ({ 0.1 * i, 45 }); // too many notes outside the families
    EXPECT_FALSE (TextbookBeat::isTextbookBeat (withToms, 1.0));

    EXPECT_FALSE (TextbookBeat::isTextbookBeat (rockBeat(), 0.0));
    EXPECT_FALSE (TextbookBeat::isTextbookBeat ({ { 0, 36 } }, 1.0));
}
