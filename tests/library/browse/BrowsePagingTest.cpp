/*
 * Runs page requests through a browse engine and checks what comes back when files vanish, queries
 * change, reads fail or the tab closes. A test adds files, runs a query until the engine is idle,
 * then requests pages; delivered rows gather in events.pages and failures in events.failedPages.
 * Both accumulate for the life of a test, so later expectations include the earlier answers. Pages
 * of an id list are cut from the cached ids, other pages are read as row windows, and the reader's
 * rowWindowReads counter tells the two apart.
 */
#include "library/browse/BrowsePageJob.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/db/LibraryConnectionRegistry.h"

#include "tests/library/browse/BrowseEngineFixture.h"
#include "tests/support/ChildProcessPipe.h"
#include "tests/support/MessagePump.h"

#include <set>
#include <thread>

namespace quillo::test
{
namespace
{
using LibraryBrowse::BrowseQuery;

class BrowsePagingTest : public BrowseEngineFixture
{
protected:
    // Requests the pages and waits until each has answered.
    void requestPages (BrowseQueryEngine& engine, BrowseEngineEvents& events, std::vector<int> pages)
    {
        // Counts deliveries, not distinct pages: requesting { 2, 2 } must add two entries under
        // page 2. Failures count as answers too, so a failed page ends the wait.
        const auto answers = [&]
        {
            size_t count = events.failedPages.size();
            for (const auto& [page, rows] : events.pages)
                count += rows.size();
            return count;
        };
        // Taken before the first request because events still holds the answers of earlier calls.
        const auto before = answers();
        for (const auto page : pages)
            engine.requestPage (page);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return answers() >= before + pages.size(); }, guardTimeout));
    }

    void deleteFiles (const std::vector<std::int64_t>& ids)
    {
        // Opens its own connection, since one test runs this on a second thread while pages are
        // being read.
        QuilloDatabase writer;
        ASSERT_TRUE (writer.open (libraryFile));
        for (const auto id : ids)
        {
            LibraryStatement remove (writer.connection(), "DELETE FROM midi_files WHERE id = ?1");
            remove.bind (1, id);
            ASSERT_TRUE (remove.stepDone());
        }
    }
};

TEST (BrowsePageSliceTest, PagesOfAnIdList)
{
    std::vector<std::int64_t> ids (1234);
    // Each id equals its index, so the first id of a slice shows where it was cut: page 2 must
    // start at 1000.
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = (std::int64_t) i;
    // 1234 ids make 500 + 500 + 234. Page 3 would start at 1500, past the end, and must give an
    // empty slice, as must any page further out.
    const std::pair<int, size_t> cases[] = { { 0, 500 }, { 1, 500 }, { 2, 234 }, { 3, 0 }, { 100, 0 } };
    for (const auto& [page, size] : cases)
    {
        const auto slice = BrowsePageJob::pageSlice (ids, page);
        ASSERT_EQ (slice.size(), size);
        if (size > 0)
        {
            EXPECT_EQ (slice.front(), page * 500);
        }
    }
}

TEST_F (BrowsePagingTest, EveryIdExactlyOnceWhileRowsAreDeleted)
{
    addFiles (1234);
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    ASSERT_TRUE (runToIdle (*engine, events, idListQuery()));
    ASSERT_EQ (events.results.at (0).total, 1234);
    // A copy, kept as the reference order for the checks below.
    const auto listed = *engine->getCachedIds();

    // Deleted before the pages: gone. Deleted while they are read: either way.
    std::vector<std::int64_t> before, during;
    // The two groups are disjoint: 0, 7 and 14 go first, 5 and 10 during the reads, and 35, which
    // fits both, counts as deleted before.
    for (size_t i = 0; i < listed.size(); ++i)
    {
        if (i % 7 == 0)
            before.push_back (listed[i]);
        else if (i % 5 == 0)
            during.push_back (listed[i]);
    }
    deleteFiles (before);
    std::thread writer ([&] { deleteFiles (during); });
    requestPages (*engine, events, { 0, 1, 2, 3 });
    // Reached even if requestPages times out, as its ASSERT returns only from the helper;
    // destroying a thread that is still joinable would end the process.
    writer.join();

    EXPECT_TRUE (events.failedPages.empty());
    // The page past the end answers with no rows, which is not a failure.
    EXPECT_TRUE (events.pages.at (3).at (0).empty());
    std::vector<std::int64_t> delivered;
    for (const int page : { 0, 1, 2 })
        for (const auto& row : events.pages.at (page).at (0))
            delivered.push_back (row.id);

    const std::set<std::int64_t> deletedBefore (before.begin(), before.end());
    const std::set<std::int64_t> deletedDuring (during.begin(), during.end());
    std::vector<std::int64_t> expectedSurvivors;
    for (const auto id : listed)
        if (! deletedBefore.count (id) && ! deletedDuring.count (id))
            expectedSurvivors.push_back (id);

    std::vector<std::int64_t> deliveredSurvivors;
    std::set<std::int64_t> seen;
    size_t lastPosition = 0;
    for (const auto id : delivered)
    {
        EXPECT_TRUE (seen.insert (id).second) << "twice: " << id;
        EXPECT_FALSE (deletedBefore.count (id)) << "deleted: " << id;
        // The position in the original list may not go backwards, within a page or from one page
        // to the next.
        const auto position = (size_t) (std::find (listed.begin(), listed.end(), id) - listed.begin());
        EXPECT_GE (position, lastPosition);
        lastPosition = position;
        // Ids deleted during the reads may or may not turn up, so only the others are compared
        // with the expected list.
        if (! deletedDuring.count (id))
            deliveredSurvivors.push_back (id);
    }
    EXPECT_EQ (deliveredSurvivors, expectedSurvivors);
    EXPECT_EQ (reader->rowWindowReads.load(), 0);
    EXPECT_GT (lastActivityMs, 0);
}

TEST_F (BrowsePagingTest, RowWindowPagesAndPagesOfANewerQuery)
{
    addFiles (1100);
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    ASSERT_TRUE (runToIdle (*engine, events, BrowseQuery()));
    // The same page twice: each request gets its own answer. With 1100 files, page 2 holds the
    // last 100, from index 1000.
    requestPages (*engine, events, { 2, 2 });
    EXPECT_TRUE (events.failedPages.empty());
    ASSERT_EQ (events.pages.count (2), 1u);
    ASSERT_EQ (events.pages.at (2).size(), 2u);
    for (const auto& rows : events.pages.at (2))
    {
        ASSERT_EQ (rows.size(), 100u);
        EXPECT_EQ (rows.front().id, fileIds[1000]);
    }

    // An id-list query started but not yet answered: its page carries no id list and is
    // read as a row window of the new pending query.
    const auto reads = reader->rowWindowReads.load();
    engine->startQuery (idListQuery ("file10"), {}, false);
    requestPages (*engine, events, { 0 });
    EXPECT_TRUE (events.failedPages.empty());
    ASSERT_EQ (events.pages.count (0), 1u);
    // 100 rows show that the new query was read: page 0 of the earlier one would hold 500.
    EXPECT_EQ (events.pages.at (0).at (0).size(), 100u);
    EXPECT_EQ (reader->rowWindowReads.load(), reads + 1);
    ASSERT_TRUE (waitIdle (*engine, events, 2));
}

TEST_F (BrowsePagingTest, CancelledOrFailedPagesReportFailure)
{
    addFiles (10);
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    ASSERT_TRUE (runToIdle (*engine, events, idListQuery()));

    reader->failRowsByIds = true;
    requestPages (*engine, events, { 0 });
    EXPECT_EQ (events.failedPages, (std::vector<int> { 0 }));
    // Reset so that the next failure can come only from the cancellation.
    reader->failRowsByIds = false;

    // Cancelled while the generation stays current: a failure, not an empty page.
    engine->cancelForImport();
    // Ten ids leave page 1 empty anyway, so only failedPages can tell a cancelled read from a page
    // past the end.
    requestPages (*engine, events, { 1 });
    EXPECT_EQ (events.failedPages, (std::vector<int> { 0, 1 }));
    EXPECT_TRUE (events.pages.empty());
}

TEST_F (BrowsePagingTest, SupersededPagesDeliverNothing)
{
    addFiles (10);
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    ASSERT_TRUE (runToIdle (*engine, events, idListQuery()));
    engine->requestPage (0);
    ASSERT_TRUE (runToIdle (*engine, events, idListQuery ("file"), 2));
    // Gives a late answer the chance to arrive; without this the checks could pass merely because
    // the page was still on its way.
    drain();
    EXPECT_TRUE (events.pages.empty());
    EXPECT_TRUE (events.failedPages.empty());
}
// Another process holds the library exclusively: the page job waits inside SQLite
// until the tab closes, not for SQLite's whole 30 s time-out (a closing window
// waits for the page pool without a limit).
TEST_F (BrowsePagingTest, ClosingTheTabEndsAPageWaitingOnABusyLibrary)
{
    addFiles (10);
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    ASSERT_TRUE (runToIdle (*engine, events, idListQuery()));
    // The holder needs the file to itself to take its lock: the query workers keep theirs.
    db->close();
    LibraryConnectionRegistry::closeAll (libraryFile);

    // The holder gives up after 25 s, before SQLite's 30 s time-out, and reports whether a request
    // or the time-out ended its wait. Output is flushed because Python buffers what it writes to a
    // pipe.
    const char* const holderScript = R"(
import select, sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=10, isolation_level=None)
c.execute("PRAGMA locking_mode=EXCLUSIVE")
c.execute("BEGIN EXCLUSIVE")
print("locked", flush=True)
asked = select.select([sys.stdin], [], [], 25)[0]
print("released:" + ("request" if asked else "timeout"), flush=True)
c.execute("ROLLBACK")
)";
    ChildProcessPipe holder;
    ASSERT_TRUE (holder.start ("/usr/bin/env", { "python3", "-c", holderScript, libraryFile.getFullPathName().toStdString() }));
    // The page may be requested only once the lock is held, or it could be read without waiting.
    ASSERT_EQ (holder.readLine (std::chrono::seconds (30)), std::optional<std::string> ("locked"));

    engine->requestPage (0);
    // Once running, the page job is in SQLite's busy wait: the holder keeps the lock.
    auto& pagePool = service->getPagePool();
    // Waits for a running job, since closing the tab on a queued one would not test the wait
    // inside SQLite. getJob may return null if the job ends after the count was taken.
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        auto* job = pagePool.getNumJobs() > 0 ? pagePool.getJob (0) : nullptr;
        return job != nullptr && job->isRunning();
    }, std::chrono::seconds (20)));
    engine->closeTab();
    // A negative time-out waits without limit. If closing the tab did not end the read, this would
    // block until the holder let go by itself.
    service->getPagePool().removeAllJobs (true, -1);

    // Sent only after the pool is empty, so "released:request" proves that the job ended while the
    // lock was still held.
    holder.writeToStdin ("release\n");
    EXPECT_EQ (holder.readLine (std::chrono::seconds (40)), std::optional<std::string> ("released:request"))
        << "the page job held on until the holder gave up";
    EXPECT_EQ (holder.waitForExit (std::chrono::seconds (10)), std::optional<int> (0));
    EXPECT_TRUE (events.pages.empty());
}
} // namespace
} // namespace quillo::test
