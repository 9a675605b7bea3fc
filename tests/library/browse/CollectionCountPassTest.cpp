#include "library/browse/CollectionCountPass.h"

#include "library/browse/LibraryCounts.h"
#include "library/db/LibraryConnectionRegistry.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"

#include <gtest/gtest.h>

#include <optional>

using quillo::test::BrowseLibrary;

namespace
{
struct CountPass : ::testing::Test
{
    void SetUp() override
    {
        file = quillo::test::freshLibraryFile ("count pass");
        ASSERT_TRUE (library.build ("count pass"));
    }

    CollectionCountPass::Input keysAndTotals (bool cancelled) const
    {
        CollectionCountPass::Input input;
        input.generation = 1;
        input.databaseFile = file;
        input.needs.needStatic = input.needs.needKeyGenre = true;
        input.cancel = std::make_shared<std::atomic<bool>> (cancelled);
        return input;
    }

    // What a pass handed over, or nothing when it stopped before its counts.
    std::optional<CollectionCountPass::StaticKeyGenreResult> runPass (bool cancelled)
    {
        std::optional<CollectionCountPass::StaticKeyGenreResult> got;
        CollectionCountPass::Sink sink;
        sink.staticKeyGenre = [&got] (CollectionCountPass::StaticKeyGenreResult r) { got = std::move (r); };
        pass.run (keysAndTotals (cancelled), sink);
        return got;
    }

    juce::File file;
    BrowseLibrary library;
    CollectionCountPass pass;
};
} // namespace

// A cancel must not cost the close of the pass's connection: it stays (registered, so a
// library swap still closes it) and the next pass counts in full on it, with the cancel
// of the pass before taken off.
TEST_F (CountPass, KeepsItsConnectionFromPassToPass)
{
    const auto total = LibraryCounts::getCollectionCounts (library.db, 0).total;
    ASSERT_GT (total, 0);
    for (const bool cancelled : { false, true })
    {
        SCOPED_TRACE (cancelled ? "after a cancelled pass" : "after a finished pass");
        runPass (cancelled);
        EXPECT_EQ (LibraryConnectionRegistry::closeAll (file), 1) << "the pass's connection went with the pass";

        for (int again = 0; again < 2; ++again) // reopened after the swap's close, then kept
        {
            const auto next = runPass (false);
            ASSERT_TRUE (next.has_value());
            EXPECT_TRUE (next->staticCountsOk && next->keyCountsOk);
            EXPECT_EQ (next->counts.total, total);
        }
    }
}
