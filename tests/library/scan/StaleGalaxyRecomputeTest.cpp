/*
 * Runs the stale galaxy recompute over rows whose files do not exist, checking that each row still
 * counts towards progress, that nothing is rewritten, and when the summary line is logged.
 */
#include "library/scan/StaleGalaxyRecompute.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace quillo::test;

TEST (StaleGalaxyRecompute, EveryStaleRowIsVisitedInBatchesAndProgressNeverFallsBehind)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (freshLibraryFile ("stale")));
    const auto folder = addFolder (db, "/lib/Gone");
    ASSERT_TRUE (db.execute ("BEGIN"));
    for (int i = 0; i < 1234; ++i)
        ASSERT_GT (addFile (db, folder, "/lib/Gone/f" + juce::String (i) + ".mid"), 0); // no files on disk
    ASSERT_TRUE (db.execute ("COMMIT"));

    std::atomic<int> maxDone { 0 };
    std::atomic<bool> totalBelowDone { false };
    ScopedLogCapture log;
    const int rewritten = LibraryScan::recomputeStaleGalaxy (
        db, {},
        [&] (int done, int total)
        {
            if (total < done)
                totalBelowDone = true;
            // Raises the maximum without losing a concurrent update: a failed exchange reloads
            // seen, and the loop ends once seen is no longer below done.
            int seen = maxDone.load();
            while (done > seen && ! maxDone.compare_exchange_weak (seen, done))
            {
            }
        },
        {}, false);
    EXPECT_EQ (rewritten, 0);
    EXPECT_EQ (maxDone.load(), 1234);
    EXPECT_FALSE (totalBelowDone.load());
    EXPECT_EQ (log.countStartingWith ("[Galaxy] recomputeStaleGalaxy: recomputed "), 0);

    // The last argument is now true, so the summary is logged even for zero rows; with false above
    // it stayed out.
    EXPECT_EQ (LibraryScan::recomputeStaleGalaxy (db, {}, {}, {}, true), 0);
    EXPECT_TRUE (log.contains ("[Galaxy] recomputeStaleGalaxy: recomputed 0 stale fingerprint/vector rows"));
}
