/*
 * Runs the browse reads on a library of more than 21000 rows, where value lists grow long, a
 * capped count meets its cap and a statement can be stopped midway. The in-memory column filter
 * and key match give the expected numbers for the SQL counts. For cancellation, a gate replaces
 * the collection rule on the connection, so the test knows the statement is inside a row when the
 * flag goes up. The suite builds its library once and shares it, so each test has to hand the
 * connection back with its real functions and no flag.
 */
#include "library/browse/BrowseReads.h"
#include "library/browse/CollectionMembership.h"

#include "core/collections/FlexibleCollection.h"
#include "library/browse/ColumnFilterEngine.h"
#include "library/records/ColumnFilterState.h"
#include "library/records/KeyRootMatch.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using quillo::test::BrowseLibrary;
using quillo::test::ScopedLogCapture;
using BrowseQuery = LibraryBrowse::BrowseQuery;

namespace
{
// Has to stay above 20000, the cap that DensityProbeStopsAtTheCap expects, or that test would see
// the plain row count instead.
constexpr int bulkRows = 21000;

// Stands in for the collection rule: on its first call it tells the test that the
// statement runs and waits until the test has raised the cancel flag.
struct RuleGate
{
    // Guards entered and the store to the cancel flag. The one condition variable serves both
    // directions: worker to test for entered, test to worker for the flag.
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    std::atomic<bool>* cancel = nullptr;

    // Runs on the worker's thread, inside the statement. The first call blocks; later calls, also
    // those of a second statement, pass straight through.
    static void call (sqlite3_context* context, int, sqlite3_value**)
    {
        auto& gate = *static_cast<RuleGate*> (sqlite3_user_data (context));
        std::unique_lock<std::mutex> hold (gate.lock);
        if (! gate.entered)
        {
            gate.entered = true;
            gate.changed.notify_all();
            // The wait gives up the lock, which lets the test's thread see entered and take the
            // lock in raise(). If the flag never comes, the statement goes on after 30 seconds and
            // the test fails on its expectations instead of hanging.
            gate.changed.wait_for (hold, std::chrono::seconds (30), [&] { return gate.cancel->load(); });
        }
        // Each row counts as a match, so the rule itself never shortens the result.
        sqlite3_result_int (context, 1);
    }

    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> hold (lock);
        changed.wait_for (hold, std::chrono::seconds (30), [this] { return entered; });
    }

    void raise()
    {
        // Storing under the lock keeps the wake-up from being lost: without it, the store and the
        // notify could both fall between the worker's check of the flag and its sleep.
        const std::lock_guard<std::mutex> hold (lock);
        cancel->store (true);
        changed.notify_all();
    }

    // Runs the work on a thread of its own with the gate in place of the rule and the flag
    // on the connection, raises the flag once the statement has reached the rule, and puts
    // the real functions back.
    static void cancelWhileRunning (QuilloDatabase& db, const std::function<void()>& work)
    {
        std::atomic<bool> flag { false };
        RuleGate gate;
        gate.cancel = &flag;
        // Same name, argument count and encoding as the function in place, so SQLite replaces that
        // one on this connection. The gate it points to lives in this stack frame.
        ASSERT_EQ (sqlite3_create_function_v2 (db.connection(), "quillo_collection_match", 4, SQLITE_UTF8, &gate, RuleGate::call,
                                               nullptr, nullptr, nullptr),
                   SQLITE_OK);
        db.setCancelFlag (&flag);
        std::thread worker (work);
        gate.waitUntilEntered();
        gate.raise();
        // The worker uses the gate and the flag, both locals here, so it must end before either is
        // taken off the connection.
        worker.join();
        db.setCancelFlag (nullptr);
        // Without this the shared connection would keep a pointer to the dead gate, and the next
        // collection query would call into it.
        ASSERT_TRUE (db.registerCustomFunctions());
    }
};

struct BrowseBulk : ::testing::Test
{
    static void SetUpTestSuite()
    {
        library = new BrowseLibrary();
        ASSERT_TRUE (library->build ("browse-bulk"));
        auto& db = library->db;
        // One transaction for all the inserts; otherwise each row would be a commit of its own.
        ASSERT_TRUE (db.execute ("BEGIN IMMEDIATE"));
        for (int i = 0; i < bulkRows; ++i)
        {
            // Distinct stored texts, so each column filter has more than 900 values.
            const auto n = juce::String (i);
            // Row 7, for example, gets the key "C major (v7)", the genre "Bulk7; house" and the
            // type "bass;kind7": distinct as whole texts, yet each holds the part a filter looks
            // for.
            const auto key = "C major (v" + n + ")", genre = "Bulk" + n + "; house", type = "bass;kind" + n;
            ASSERT_GT (quillo::test::addFileRow (db, { .path = "/bulk/" + n + ".mid", .key = key.toRawUTF8(), .tempo = 60 + i % 140,
                                                       .genre = genre.toRawUTF8(), .classification = type.toRawUTF8() }),
                       0);
        }
        ASSERT_TRUE (db.execute ("COMMIT"));
    }

    static void TearDownTestSuite()
    {
        delete library;
        library = nullptr;
    }

    static BrowseLibrary* library;
    QuilloDatabase& db = library->db;
};

BrowseLibrary* BrowseBulk::library = nullptr;
} // namespace

TEST_F (BrowseBulk, LongValueListsAgreeWithTheInMemoryTest)
{
    std::vector<std::int64_t> ids = BrowseReads::browseMidiFileIds (db, {});
    const auto rows = BrowseReads::getBrowseRowsByIds (db, ids);
    ASSERT_EQ (rows.size(), (size_t) bulkRows + library->ids.size());

    ColumnFilterState genre, key, type;
    genre.genre.genres = { "House" };
    key.key.roots = { 0 };
    type.type.types = { "bass" };
    // One filter at a time, so a wrong count points to its column.
    for (const auto* state : { &genre, &key, &type })
    {
        std::int64_t expected = 0;
        for (const auto& row : rows)
            expected += ColumnFilterEngine::passesAllColumnFilters (row, *state) ? 1 : 0;
        // Makes sure that the match is itself longer than 900 rows; a filter that matched little
        // would prove nothing about long lists.
        EXPECT_GT (expected, 900);
        BrowseQuery query;
        query.columnFilters = state;
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), expected) << state->toVar().toString();
        // The count above shows how many rows match, this page of up to 1000 shows that they are
        // the right ones.
        query.limit = 1000;
        for (const auto& row : BrowseReads::browseMidiFiles (db, query))
            EXPECT_TRUE (ColumnFilterEngine::passesAllColumnFilters (row, *state)) << row.fileName;
    }

    BrowseQuery byRoot;
    byRoot.keyRoot = "C";
    std::int64_t expected = 0;
    for (const auto& row : rows)
        expected += KeyRootMatch::matchesKeyRoot (row.key, "C", KeyRootMatch::Mode::Any) ? 1 : 0;
    EXPECT_EQ (BrowseReads::getBrowseCount (db, byRoot), expected);
}

TEST_F (BrowseBulk, DensityProbeStopsAtTheCap)
{
    EXPECT_EQ (BrowseReads::probeKeyFilterDensity (db, {}), 20000);
    BrowseQuery query;
    query.keyRoot = "F#";
    // Below the cap the probe gives the exact number. The bulk rows are all in C and add nothing
    // to it.
    EXPECT_EQ (BrowseReads::probeKeyFilterDensity (db, query), 2); // F# minor and Gb major
}

TEST_F (BrowseBulk, CancelStopsALongCountFromAnotherThread)
{
    // Without text there is one statement to interrupt. With text the full-text count is
    // interrupted first, then the LIKE fallback too, as the flag is still up: two failed steps and
    // one fallback message.
    for (const bool withText : { false, true })
    {
        FlexibleCollection rule ("rule", "Rule", {}, { "mid" });
        rule.searchInFilePath = true;
        BrowseQuery query;
        query.flexibleCollection = &rule;
        if (withText)
            query.text = "mid";

        ScopedLogCapture log;
        // Starts at -1 so that the 0 below must come from the interrupted call.
        std::int64_t count = -1;
        RuleGate::cancelWhileRunning (db, [&] { count = BrowseReads::getBrowseCount (db, query); });
        EXPECT_EQ (count, 0);
        EXPECT_EQ (log.countStartingWith ("DB browse count step failed: interrupted"), withText ? 2 : 1);
        EXPECT_EQ (log.countStartingWith ("DB browse count FTS failed; using LIKE fallback"), withText ? 1 : 0);
    }
    // The same connection counts in full again once the flag is off.
    EXPECT_EQ (BrowseReads::getBrowseCount (db, {}), bulkRows + (std::int64_t) library->ids.size());
}

TEST_F (BrowseBulk, CancelledRebuildKeepsNoToken)
{
    FlexibleCollection rule ("rule", "Rule", {}, { "mid" });
    rule.searchInFilePath = true;
    const auto ref = CollectionMembership::internCollectionKey (db, rule.id);
    // Has to succeed first, so that the cancelled rebuild has the token "first" to lose.
    ASSERT_TRUE (CollectionMembership::rebuildCollectionMembership (db, ref, rule, "first"));
    ASSERT_EQ (BrowseReads::getBrowseCount (db, [&] {
        BrowseQuery q;
        q.flexibleCollection = &rule;
        q.collectionRef = ref;
        return q;
    }()),
               bulkRows + (std::int64_t) library->ids.size());

    ScopedLogCapture log;
    bool rebuilt = true;
    RuleGate::cancelWhileRunning (db, [&] { rebuilt = CollectionMembership::rebuildCollectionMembership (db, ref, rule, "second"); });

    EXPECT_FALSE (rebuilt);
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (db, ref), "");
    EXPECT_EQ (log.countStartingWith ("DB collection member ids step failed: interrupted"), 1);
}
