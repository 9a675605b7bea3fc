/*
 * Builds the library, the query service and the engines the browse engine tests run on, and turns
 * the engine's callbacks into records a test can compare. The host functions read the fixture's
 * own fields, the callbacks write to the events object the test passes in. Engine work runs in the
 * service's pools and reports through the message loop, so the waits here pump that loop rather
 * than block. TearDown lets all of it finish before the service and the database go.
 */
#include "tests/library/browse/BrowseEngineFixture.h"

#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace quillo::test
{

void BrowseEngineFixture::SetUp()
{
    libraryFile = freshLibraryFile ("browse-engine");
    db = std::make_unique<QuilloDatabase>();
    ASSERT_TRUE (db->open (libraryFile));
    service = std::make_unique<BrowseQueryService>();
}

void BrowseEngineFixture::TearDown()
{
    // Jobs may still be in the pools and their messages still queued, so they finish while the
    // service and the database exist.
    drain();
    service.reset();
    db.reset();
}

void BrowseEngineFixture::addFiles (int count, const juce::String& prefix)
{
    const auto folder = addFolder (*db, libraryFile.getParentDirectory().getFullPathName() + "/midi");
    ASSERT_TRUE (db->execute ("BEGIN"));
    // Four digits with leading zeros, so file 7 is "file0007.mid" and name order equals number
    // order up to 9999. The ids are appended in that order, after those of earlier calls.
    for (int i = 0; i < count; ++i)
        fileIds.push_back (addFile (*db, folder, "/midi/" + prefix + juce::String (i).paddedLeft ('0', 4) + ".mid"));
    ASSERT_TRUE (db->execute ("COMMIT"));
}

// The callbacks keep a plain pointer to events and the host functions one to the fixture, so both
// must outlive the engine.
std::unique_ptr<BrowseQueryEngine> BrowseEngineFixture::makeEngine (BrowseEngineEvents& events,
                                                                  std::shared_ptr<const BrowseReader> readSide)
{
    // These functions read the fields when called, not now: a test that changes changeCounter
    // after making the engine changes what the engine sees next.
    BrowseQueryHost host;
    host.getDatabaseFile = [this] { return libraryFile; };
    host.libraryChangeCounter = [this] { return changeCounter; };
    host.setLastUserActivityMs = [this] (std::int64_t ms) { lastActivityMs = ms; };
    host.isMembershipEligible = [] (const FlexibleCollection&) { return true; };
    // Depends on the id alone, so editing a collection's terms does not give it a new token here.
    host.computeMembershipToken = [] (std::int64_t, const FlexibleCollection& c) { return "token:" + c.id; };

    // A new flag for each engine; the member refers to the one made last.
    tabClosed = std::make_shared<std::atomic<bool>> (false);
    auto engine = std::make_unique<BrowseQueryEngine> (service.get(), host,
                                                        readSide != nullptr ? readSide : reader, tabClosed, nullptr);
    auto* e = &events;
    engine->onQueryStarted = [e] (bool slow)
    {
        e->order.add ("started");
        e->started.push_back (slow);
    };
    engine->onBusy = [e] { e->order.add ("busy"); };
    engine->onIdle = [e]
    {
        e->order.add ("idle");
        ++e->idle;
    };
    engine->onFirstPage = [e] (int, std::int64_t totalAtLeast, BrowseQueryEngine::Rows rows)
    {
        e->order.add ("firstPage");
        e->firstPages.emplace_back (totalAtLeast, std::move (rows));
    };
    engine->onQueryResult = [e] (int g, std::int64_t total, std::int64_t, std::int64_t revealRow, std::int64_t,
                                 std::int64_t selectedRow, double, BrowseQueryEngine::Rows rows)
    {
        e->order.add ("result");
        e->results.push_back ({ g, total, revealRow, selectedRow, std::move (rows) });
    };
    // A list for each page number, so a page delivered twice shows up as two entries.
    engine->onPageLoaded = [e] (int page, BrowseQueryEngine::Rows rows)
    {
        e->order.add ("page");
        e->pages[page].push_back (std::move (rows));
    };
    engine->onPageFailed = [e] (int page)
    {
        e->order.add ("pageFailed");
        e->failedPages.push_back (page);
    };
    // Read at the time of the call, so a test can move the selection between queries.
    engine->getSelectionIds = [this] { return selection; };
    engine->onMembershipBuildNeeded = [e] (std::int64_t, FlexibleCollection, juce::String) { e->order.add ("membership"); };
    return engine;
}

bool BrowseEngineFixture::waitIdle (BrowseQueryEngine& engine, BrowseEngineEvents& events, int idleCount)
{
    // The idle count runs on over the life of events: a second query on the same events needs 2,
    // as 1 was already reached by the first.
    return pumpMessagesUntil ([&] { return events.idle >= idleCount && ! engine.isRunning(); }, guardTimeout);
}

bool BrowseEngineFixture::runToIdle (BrowseQueryEngine& engine, BrowseEngineEvents& events,
                                     const LibraryBrowse::BrowseQuery& query, int idleCount)
{
    engine.startQuery (query, {}, false);
    return waitIdle (engine, events, idleCount);
}

void BrowseEngineFixture::drain()
{
    // The pools come first, since a running job could still post messages behind the marker below.
    // The service is null when SetUp stopped at a failed open, and TearDown runs even then.
    pumpMessagesUntil ([this] { return service == nullptr || (service->getQueryPool().getNumJobs() == 0
                                                              && service->getPagePool().getNumJobs() == 0); },
                       guardTimeout);
    // Messages run in posting order: once this one ran, every earlier one has.
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    pumpMessagesUntil ([&reached] { return reached; }, guardTimeout);
}

LibraryBrowse::BrowseQuery BrowseEngineFixture::idListQuery (const juce::String& text)
{
    // A genre makes the engine build the whole id list; the test reader ignores it.
    LibraryBrowse::BrowseQuery query;
    query.genre = "any";
    query.text = text;
    return query;
}
} // namespace quillo::test
