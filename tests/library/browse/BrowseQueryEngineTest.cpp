#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/QuilloDatabaseBrowseReader.h"

#include "library/browse/BrowseReads.h"
#include "library/db/LegacyLibraryImport.h"
#include "tests/library/browse/BrowseEngineFixture.h"
#include "tests/support/MessagePump.h"

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <thread>

namespace quillo::test
{
namespace
{
using LibraryBrowse::BrowseQuery;

class BrowseQueryEngineTest : public BrowseEngineFixture
{
protected:
    // Starts a query that only an interrupt ends and waits until its pass has begun.
    void startSlow (BrowseQueryEngine& engine, const ScopedLogCapture& log, bool idList);
};

LibraryBrowse::BrowseQuery slowQuery (bool idList)
{
    auto query = idList ? BrowseEngineFixture::idListQuery() : BrowseQuery();
    query.text = BrowseTestReader::slowText;
    return query;
}

void BrowseQueryEngineTest::startSlow (BrowseQueryEngine& engine, const ScopedLogCapture& log, bool idList)
{
    engine.startQuery (slowQuery (idList), {}, false);
    const auto passStart = "file-list query: pass start (gen " + juce::String (engine.getGeneration()) + ", filters 0)";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.contains (passStart); }, guardTimeout));
}

TEST_F (BrowseQueryEngineTest, NewerQueryInterruptsTheRunningStatementAndWins)
{
    addFiles (30);
    for (const bool idList : { true, false })
    {
        ScopedLogCapture log;
        BrowseEngineEvents events;
        auto engine = makeEngine (events);
        startSlow (*engine, log, idList);
        const int slowGeneration = engine->getGeneration();

        // The slow statement only ends when interrupted; the newer query is parked until then.
        auto query = idList ? idListQuery ("file001") : BrowseQuery();
        query.text = "file001";
        engine->startQuery (query, {}, false);
        EXPECT_EQ (events.started.size(), 1u);
        ASSERT_TRUE (waitIdle (*engine, events, 2));

        EXPECT_TRUE (log.contains ("file-list query: cancelled (gen " + juce::String (slowGeneration) + ")"));
        ASSERT_EQ (events.results.size(), 1u);
        EXPECT_EQ (events.results[0].generation, engine->getGeneration());
        EXPECT_EQ (events.results[0].total, 10);
        EXPECT_EQ (events.idle, 2);
        EXPECT_EQ (events.started.size(), 2u);
        engine.reset();
        drain();
    }
}

TEST_F (BrowseQueryEngineTest, OnlyTheNewestParkedQueryRuns)
{
    addFiles (12);
    ScopedLogCapture log;
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    startSlow (*engine, log, true);
    for (const auto* text : { "file0001", "file0002", "file001" })
    {
        auto query = idListQuery (text);
        engine->startQuery (query, {}, false);
    }
    ASSERT_TRUE (waitIdle (*engine, events, 2));
    drain();
    events.order.removeString ("busy");
    EXPECT_EQ (events.order, juce::StringArray ({ "started", "idle", "started", "result", "idle" }));
    ASSERT_EQ (events.results.size(), 1u);
    EXPECT_EQ (events.results[0].generation, 4);
    EXPECT_EQ (events.results[0].total, 2);
    EXPECT_FALSE (log.contains ("file-list query: pass start (gen 2, filters 0)"));
}

TEST_F (BrowseQueryEngineTest, ClosedTabReceivesNothing)
{
    addFiles (5);
    ScopedLogCapture log;
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    startSlow (*engine, log, false);
    events.order.clear();
    engine->closeTab();
    drain();
    EXPECT_TRUE (log.contains ("file-list query: cancelled (gen 1)"));
    EXPECT_TRUE (events.order.isEmpty());
    EXPECT_TRUE (engine->isRunning());
}

TEST_F (BrowseQueryEngineTest, DestroyedEngineReceivesNothing)
{
    addFiles (5);
    ScopedLogCapture log;
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    engine->startQuery (idListQuery(), {}, false);
    engine.reset();
    drain();
    EXPECT_EQ (events.order, juce::StringArray ({ "started" }));
}

// A list of more than one page shows its first page before the pass ends: the row
// window's before the count, the id list's once its first ids are read.
TEST_F (BrowseQueryEngineTest, FirstPageBoundary)
{
    struct Case
    {
        int files;
        juce::StringArray order;
        std::int64_t total;
        size_t resultRows;
    };
    const Case cases[] = {
        { 500, { "started", "result", "idle" }, 500, 500 },
        { 501, { "started", "firstPage", "result", "idle" }, 501, 0 },
        { 0, { "started", "result", "idle" }, 0, 0 },
    };
    for (const bool idList : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.files) + (idList ? " id list" : " row window"));
            ASSERT_TRUE (db->execute ("DELETE FROM midi_files"));
            fileIds.clear();
            addFiles (c.files);
            ++changeCounter; // no id list kept from the case before
            BrowseEngineEvents events;
            auto engine = makeEngine (events);
            ASSERT_TRUE (runToIdle (*engine, events, idList ? idListQuery() : BrowseQuery()));
            events.order.removeString ("busy");
            EXPECT_EQ (events.order, c.order);
            ASSERT_EQ (events.results.size(), 1u);
            EXPECT_EQ (events.results[0].total, c.total);
            EXPECT_EQ (events.results[0].rows.size(), idList ? 0u : c.resultRows);
            if (! events.firstPages.empty())
            {
                EXPECT_EQ (events.firstPages[0].first, 501);
                ASSERT_EQ (events.firstPages[0].second.size(), 500u);
                // The same rows as the list's first page.
                for (size_t i = 0; i < 500; ++i)
                    EXPECT_EQ (events.firstPages[0].second[i].id, fileIds[i]) << i;
            }
            const auto cached = engine->getCachedIds();
            EXPECT_EQ (cached != nullptr, idList);
            if (cached != nullptr)
            {
                EXPECT_EQ (*cached, fileIds);
            }
        }
}

// The query workers keep their connections between passes; after an import swapped the
// library file, the next pass reads the imported library, not the old one moved aside.
TEST_F (BrowseQueryEngineTest, PassesFollowAnImportedLibrary)
{
    addFiles (4);
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    ASSERT_TRUE (runToIdle (*engine, events, BrowseQuery()));
    ASSERT_TRUE (runToIdle (*engine, events, BrowseQuery(), 2));
    ASSERT_EQ (events.results.size(), 2u);
    EXPECT_EQ (events.results[1].total, 4);

    const auto source = freshLibraryFile ("browse-engine-import-source");
    {
        QuilloDatabase other;
        ASSERT_TRUE (other.open (source));
        const auto folder = addFolder (other, "/Imported");
        for (int i = 0; i < 7; ++i)
            addFile (other, folder, "/Imported/tune" + juce::String (i) + ".mid");
    }
    db->close();
    std::atomic<bool> cancel { false };
    const auto imported = LegacyLibraryImport::importLegacyDatabaseSafe (source, libraryFile, {}, cancel);
    ASSERT_EQ (imported.status, 0) << imported.message;
    EXPECT_EQ (imported.message, "imported with backup") << "the query workers let go of the old file";

    ASSERT_TRUE (runToIdle (*engine, events, BrowseQuery(), 3));
    ASSERT_EQ (events.results.size(), 3u);
    EXPECT_EQ (events.results[2].total, 7);
}

TEST_F (BrowseQueryEngineTest, IdListCacheHitsUntilTheLibraryChanges)
{
    addFiles (20);
    ScopedLogCapture log;
    BrowseEngineEvents events;
    auto engine = makeEngine (events);

    const auto run = [&] (int idleCount)
    {
        engine->startQuery (idListQuery ("file000"), {}, false);
        return waitIdle (*engine, events, idleCount);
    };
    ASSERT_TRUE (run (1));
    ASSERT_TRUE (run (2));
    changeCounter = 1;
    ASSERT_TRUE (run (3));

    EXPECT_EQ (events.started, (std::vector<bool> { true, false, true }));
    EXPECT_EQ (log.countStartingWith ("file-list query: idcache miss keytime "), 2);
    EXPECT_EQ (log.countStartingWith ("file-list query: idcache HIT keytime "), 1);
    EXPECT_EQ (reader->idListReads.load(), 2);
    EXPECT_EQ (service->getIdCache().entries().size(), 2u);
    ASSERT_NE (engine->getCachedIds(), nullptr);
    EXPECT_EQ (engine->getCachedIds()->size(), 10u);
    EXPECT_EQ (engine->getCachedIdsGeneration(), engine->getGeneration());
}

TEST_F (BrowseQueryEngineTest, APassWithItsResultIsNoLongerBusy)
{
    // The result's handler outlasts the busy delay, so the delay falls between the
    // result and the pass's end: a "busy" there would show loading over the answer.
    addFiles (5);
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    const auto shown = engine->onQueryResult;
    engine->onQueryResult = [shown] (int g, std::int64_t total, std::int64_t reveal, std::int64_t revealRow, std::int64_t selected,
                                     std::int64_t selectedRow, double passStart, BrowseQueryEngine::Rows rows)
    {
        shown (g, total, reveal, revealRow, selected, selectedRow, passStart, std::move (rows));
        std::this_thread::sleep_for (std::chrono::milliseconds (3 * BrowseQueryEngine::busyDelayMs));
    };
    for (const bool idList : { true, false })
    {
        events.order.clear();
        engine->startQuery (idList ? idListQuery ("file000") : BrowseQuery(), {}, false);
        ASSERT_TRUE (waitIdle (*engine, events, idList ? 1 : 2));
        // A late busy signal would come from its timer within this time.
        expectNothingHappensFor (std::chrono::milliseconds (2 * BrowseQueryEngine::busyDelayMs));
        // A slow pass may be busy before its result, never after it.
        const auto afterResult = events.order.joinIntoString (",").fromFirstOccurrenceOf ("result", true, false);
        EXPECT_EQ (afterResult, "result,idle") << (idList ? "id list" : "row window");
        events.order.removeString ("busy");
        EXPECT_EQ (events.order.joinIntoString (","), "started,result,idle") << (idList ? "id list" : "row window");
    }
}

TEST_F (BrowseQueryEngineTest, RevealAndSelectedRows)
{
    addFiles (8);
    struct Case
    {
        std::pair<int, int> selectionIndex; // -1 none, -2 an id not in the result
        std::int64_t revealRow;
        std::int64_t selectedRow;
    };
    const Case cases[] = { { { 3, 5 }, 3, -1 }, { { -1, 6 }, -1, 6 }, { { -2, 6 }, -1, -1 }, { { -1, -1 }, -1, -1 } };
    for (const bool idList : { true, false })
        for (const auto& c : cases)
        {
            const auto idAt = [this] (int index) -> std::int64_t
            { return index == -1 ? 0 : index == -2 ? 99999 : fileIds[(size_t) index]; };
            selection = { idAt (c.selectionIndex.first), idAt (c.selectionIndex.second) };
            BrowseEngineEvents events;
            auto engine = makeEngine (events);
            ASSERT_TRUE (runToIdle (*engine, events, idList ? idListQuery() : BrowseQuery()));
            ASSERT_EQ (events.results.size(), 1u);
            EXPECT_EQ (events.results[0].revealRow, c.revealRow);
            EXPECT_EQ (events.results[0].selectedRow, c.selectedRow);
        }
}

TEST_F (BrowseQueryEngineTest, MembershipHitSwitchesToRowWindowAndIsKept)
{
    addFiles (6);
    FlexibleCollection collection ("grooves", "Grooves", "icon", { "file" });
    collection.searchTermsUseAnd = true;
    reader->collectionRef = 5;
    reader->storedToken = "token:grooves";

    ScopedLogCapture log;
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    BrowseQuery query;
    query.flexibleCollection = &collection;
    ASSERT_TRUE (runToIdle (*engine, events, query));
    EXPECT_EQ (events.started, (std::vector<bool> { true }));
    EXPECT_TRUE (log.contains ("file-list query: membership HIT (ref 5)"));
    EXPECT_EQ (engine->getPending().query.collectionRef, 5);
    EXPECT_EQ (reader->idListReads.load(), 0);
    EXPECT_EQ (engine->getCachedIds(), nullptr);

    // The next pass takes the row window at once; a stale token asks for a rebuild but
    // keeps the stored reference.
    reader->storedToken = "old";
    engine->dispatch();
    ASSERT_TRUE (waitIdle (*engine, events, 2));
    EXPECT_EQ (events.started, (std::vector<bool> { true, false }));
    EXPECT_TRUE (log.contains ("file-list query: membership MISS -> build (ref 5)"));
    EXPECT_TRUE (events.order.contains ("membership"));
    EXPECT_EQ (engine->getPending().query.collectionRef, 5);
}

// A parked query and its later passes narrow to the collection as it was when the query
// was started, though the caller's copy changes meanwhile (the library's list is replaced
// by every save).
TEST_F (BrowseQueryEngineTest, AParkedQueryKeepsTheCollectionItWasStartedWith)
{
    addFiles (6);
    reader->collectionRef = 5;
    reader->storedToken = "token:grooves";
    ScopedLogCapture log;
    BrowseEngineEvents events;
    auto engine = makeEngine (events);
    startSlow (*engine, log, false);
    FlexibleCollection callersCopy ("grooves", "Grooves", "icon", { "file" });
    BrowseQuery query;
    query.flexibleCollection = &callersCopy;
    engine->startQuery (query, {}, false);
    callersCopy.id = "renamed";
    ASSERT_TRUE (waitIdle (*engine, events, 2));
    EXPECT_EQ (log.countContaining ("membership HIT (ref 5)"), 1);

    engine->dispatch();
    ASSERT_TRUE (waitIdle (*engine, events, 3));
    EXPECT_EQ (log.countContaining ("membership HIT (ref 5)"), 2) << "a later pass narrows to the same collection";
    EXPECT_EQ (log.countContaining ("membership MISS"), 0);
}

TEST_F (BrowseQueryEngineTest, DatabaseThatFailsToOpenGivesIdleOnly)
{
    ScopedLogCapture log;
    BrowseEngineEvents events;
    const auto folder = libraryFile.getParentDirectory().getChildFile ("not-a-file");
    ASSERT_TRUE (folder.createDirectory());
    libraryFile = folder; // a folder cannot be opened as a library
    auto engine = makeEngine (events);
    ASSERT_TRUE (runToIdle (*engine, events, BrowseQuery()));
    events.order.removeString ("busy");
    EXPECT_EQ (events.order, juce::StringArray ({ "started", "idle" }));
    EXPECT_TRUE (log.contains ("file-list query: DB open failed (gen 1)"));
}

TEST_F (BrowseQueryEngineTest, ImportInProgressDispatchesNothing)
{
    addFiles (3);
    BrowseEngineEvents events;
    auto importing = std::make_shared<std::atomic<bool>> (true);
    BrowseQueryHost host;
    host.getDatabaseFile = [this] { return libraryFile; };
    BrowseQueryEngine engine (service.get(), host, reader, nullptr, importing);
    engine.onQueryStarted = [&] (bool) { events.order.add ("started"); };
    engine.onIdle = [&] { ++events.idle; };
    engine.startQuery (BrowseQuery(), {}, false);
    engine.requestPage (0);
    drain();
    EXPECT_TRUE (events.order.isEmpty());
    importing->store (false);
    engine.dispatch();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return events.idle == 1; }, guardTimeout));
}

// A warm-up whose every connection reads until it is interrupted, so a pass or a close
// that waited for it would wait for ever.
struct EndlessWarmUp
{
    std::atomic<int> started { 0 }, ended { 0 };

    static BrowseWarmUpJob::Step stepOf (const std::shared_ptr<EndlessWarmUp>& state)
    {
        return [state] (QuilloDatabase& db)
        {
            ++state->started;
            LibraryStatement endless (db.connection(),
                                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n");
            const bool interrupted = endless && endless.step() == SQLITE_INTERRUPT;
            ++state->ended;
            return ! interrupted;
        };
    }
};

std::vector<std::int64_t> idsOf (const BrowseQueryEngine::Rows& rows)
{
    std::vector<std::int64_t> ids;
    for (const auto& row : rows)
        ids.push_back (row.id);
    return ids;
}

// While the warm-up holds one worker and a pass the other, a second tab's pass finds no
// free worker and cancels the warm-up; it then reads on the connection the warm-up left,
// and every pass answers with the rows the library's own read gives.
TEST_F (BrowseQueryEngineTest, PassesDuringTheWarmUpAreServedAtOnceAndAsWithoutIt)
{
    addFiles (40);
    const auto warmUp = std::make_shared<EndlessWarmUp>();
    service->warmUp (libraryFile, EndlessWarmUp::stepOf (warmUp));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return warmUp->started.load() == 1; }, guardTimeout));

    const ScopedLogCapture log;
    BrowseEngineEvents slowEvents, events;
    auto slowTab = makeEngine (slowEvents);
    startSlow (*slowTab, log, false);
    EXPECT_EQ (warmUp->ended.load(), 0) << "a free worker was left for the first pass";

    auto tab = makeEngine (events, std::make_shared<QuilloDatabaseBrowseReader>());
    BrowseQuery byName, search;
    search.text = "file001";
    int idle = 0;
    for (const auto& query : { search, byName })
    {
        SCOPED_TRACE (query.text);
        ASSERT_TRUE (runToIdle (*tab, events, query, ++idle));
        EXPECT_EQ (warmUp->ended.load(), 1) << "cancelled, not waited for\n" << log.lines().joinIntoString ("\n");
        const auto expected = idsOf (BrowseReads::browseMidiFiles (*db, query));
        ASSERT_FALSE (expected.empty());
        EXPECT_EQ (events.results.back().total, (std::int64_t) expected.size());
        EXPECT_EQ (idsOf (events.results.back().rows), expected);
    }
    EXPECT_EQ (events.results.front().rows.size(), 10u);
    slowTab->closeTab();
    drain(); // the slow pass logs until it ends
}

// However the query workers are stopped, the warm-up is cancelled and has ended when the
// stop returns: no read and no thread of it is left.
TEST_F (BrowseQueryEngineTest, StoppingTheWorkersCancelsTheWarmUpAndWaitsForIt)
{
    addFiles (5);
    const std::pair<const char*, std::function<bool (std::unique_ptr<BrowseQueryService>&)>> stops[] = {
        { "the service goes", [] (std::unique_ptr<BrowseQueryService>& s) { s.reset(); return true; } },
        // What closing the window and an import's swap do before anything else.
        { "the query pool is stopped", [] (std::unique_ptr<BrowseQueryService>& s) { return s->getQueryPool().removeAllJobs (true, 2000); } },
    };
    for (const auto& [name, stop] : stops)
    {
        SCOPED_TRACE (name);
        service = std::make_unique<BrowseQueryService>();
        const auto warmUp = std::make_shared<EndlessWarmUp>();
        service->warmUp (libraryFile, EndlessWarmUp::stepOf (warmUp));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return warmUp->started.load() == 1; }, guardTimeout));
        EXPECT_TRUE (stop (service));
        EXPECT_EQ (warmUp->ended.load(), 1);
        if (service != nullptr)
        {
            EXPECT_EQ (service->getQueryPool().getNumJobs(), 0);
        }
    }
    service = std::make_unique<BrowseQueryService>();
}
} // namespace
} // namespace quillo::test
