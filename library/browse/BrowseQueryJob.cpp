/*
 * Carries out one query pass on a worker thread: it settles whether stored membership rows can
 * serve the collection, reads either the whole id list or the first rows with a count, finds the
 * row of the revealed or selected file and posts the result. A pass that ends early posts
 * finishPass() instead, and a delivered result leads there as well, so the engine can always start
 * its next query. What the pass learns about the query is posted back into the engine's pending
 * copy, from which page jobs are made.
 */
#include "library/browse/BrowseQueryJob.h"

#include "app/log/QuilloLog.h"
#include "app/threads/ThreadRole.h"
#include "library/browse/BrowseBusyCheck.h"
#include "library/browse/BrowseDensityProbe.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryMode.h"
#include "library/db/LibraryConnection.h"

#include <algorithm>

namespace
{
juce::String genText (int g)
{
    return "(gen " + juce::String (g) + ")";
}

std::int64_t indexIn (const BrowseIdCache::IdList& ids, std::int64_t fileId)
{
    if (ids == nullptr)
        return -1;
    // The position in the sorted list is the row number: in 40, 12, 77 the file 77 has row 2. A
    // file that is not listed gives -1, as does a null list.
    const auto found = std::find (ids->begin(), ids->end(), fileId);
    return found == ids->end() ? -1 : (std::int64_t) (found - ids->begin());
}

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

void BrowseQueryJob::log (const juce::String& what) const
{
    QuilloLog::write ("file-list query: " + what);
}

void BrowseQueryJob::postFinish() const
{
    // Posted even when the pass is outdated, because the engine must still clear its running flag
    // before the newer query can start.
    link.postIfOpen ([] (BrowseQueryEngine& engine) { engine.finishPass(); });
}

void BrowseQueryJob::postFirstPage (BrowseReader::Rows rows) const
{
    // The total sent along is 500 + 1 = 501, a lower bound that says there is more than one page;
    // the exact total follows with the result.
    link.postIfCurrent ([g = link.g, rows = std::move (rows)] (BrowseQueryEngine& engine) mutable
                        {
                            if (engine.onFirstPage)
                                engine.onFirstPage (g, BrowseQueryEngine::pageSize + 1, std::move (rows));
                        });
}

void BrowseQueryJob::checkMembership (LibraryConnection& db, LibraryBrowse::BrowseQuery& q)
{
    if (snapshot.collection == nullptr || ! membershipEligible)
        return;

    const auto ref = reader->internCollectionKey (db, snapshot.collection->id);
    // Without a usable reference the pass goes on with the query as it was.
    if (ref <= 0)
        return;

    const auto stored = reader->getCollectionMembershipToken (db, ref);
    // An empty expected token is a miss even if the stored one is empty too, since the two would
    // compare equal.
    if (expectedToken.isEmpty() || expectedToken != stored)
    {
        log ("membership MISS -> build (ref " + juce::String (ref) + ")");
        // The message carries its own copy of the collection, because it may run after this job
        // and its snapshot are gone. The present pass does not wait for the build.
        if (isCurrent())
            link.postIfCurrent ([ref, collection = *snapshot.collection, token = expectedToken] (BrowseQueryEngine& engine)
                                {
                                    if (engine.onMembershipBuildNeeded)
                                        engine.onMembershipBuildNeeded (ref, collection, token);
                                });
        return;
    }

    q.collectionRef = ref;
    log ("membership HIT (ref " + juce::String (ref) + ")");
    // Page jobs snapshot the pending query, so they then read with the same reference. Posting
    // only while current keeps the reference of this collection out of a newer query.
    if (isCurrent())
        link.postIfCurrent ([ref] (BrowseQueryEngine& engine) { engine.pending.query.collectionRef = ref; });
    // A key-term search keeps its id list even with membership rows.
    idListMode = BrowseQueryMode::usesIdList (q, *reader);
}

void BrowseQueryJob::probeDensity (LibraryConnection& db, LibraryBrowse::BrowseQuery& q)
{
    const auto hint = BrowseDensityProbe::run (db, *reader, q);
    if (! hint.has_value())
        return;
    // Set on the local query for this pass and posted to the pending one for the page reads that
    // follow.
    q.denseHint = *hint;
    if (isCurrent())
        link.postIfCurrent ([value = *hint] (BrowseQueryEngine& engine) { engine.pending.query.denseHint = value; });
}

void BrowseQueryJob::run()
{
    quillo::ThreadRole::assertNotMessageThread();
    const auto g = link.g;
    // A pass only reads, on a read-only connection. The membership check may add its
    // collection's key row, so a pass that makes it takes its thread's writing one.
    const bool writes = membershipEligible && snapshot.collection != nullptr;
    const auto slot = connections->forThisThread (databaseFile, writes ? LibraryConnectionSlot::Access::readWrite
                                                                        : LibraryConnectionSlot::Access::readOnly);
    // Hands the cancel flag to the connection for the length of the pass. Being declared after
    // slot, it is destroyed first.
    const LibraryConnectionSlot::Use use (*slot, queryCancel.get());
    if (! use.isOpen())
    {
        log ("DB open failed " + genText (g));
        postFinish();
        return;
    }
    auto& db = *use;

    BrowseQueryEngine::QueryResult result;
    result.passStart = now();
    log ("pass start (gen " + juce::String (g) + ", filters " + (snapshot.filters != nullptr ? "1" : "0") + ")");

    // The membership check and the density probe change this copy; the snapshot stays as it was
    // taken.
    auto q = snapshot.query;
    checkMembership (db, q);

    const auto t1 = now();
    bool readFailed = false;
    // The first page, once the list's first ids are known, while the rest is read.
    bool firstPagePosted = false;
    // Captures locals by reference, so it may only be called while the reads below are running.
    const LeadingIds leading { (size_t) BrowseQueryEngine::pageSize + 1, [&] (const std::vector<std::int64_t>& first)
                               {
                                   if (! isCurrent())
                                       return;
                                   const std::vector<std::int64_t> page (first.begin(), first.begin() + BrowseQueryEngine::pageSize);
                                   auto rows = reader->getBrowseRowsByIds (db, page);
                                   // If a listed file yields no row, the page would come up short
                                   // and later rows would shift, so 499 rows for 500 ids are not
                                   // posted.
                                   if (rows.has_value() && rows->size() == page.size())
                                   {
                                       postFirstPage (std::move (*rows));
                                       firstPagePosted = true;
                                   }
                               } };
    if (idListMode)
    {
        result.ids = hitIds != nullptr ? hitIds
                                       : std::make_shared<const std::vector<std::int64_t>> (reader->browseMidiFileIds (db, q, &leading));
        result.total = (std::int64_t) result.ids->size();
        // An empty list may mean no match or a failed read, so the connection is asked. A cache
        // hit involved no read and its empty list is a real answer.
        readFailed = hitIds == nullptr && result.ids->empty() && lastReadFailed (db);
    }
    else
    {
        probeDensity (db, q);
        auto window = q;
        // One row more than a page shows whether a count is needed: 500 rows back mean the total
        // is 500, while 501 mean there are more and the count query runs.
        window.limit = BrowseQueryEngine::pageSize + 1;
        window.offset = 0;
        auto rows = reader->browseMidiFiles (db, window, &leading);
        if ((int) rows.size() > BrowseQueryEngine::pageSize)
        {
            rows.resize ((size_t) BrowseQueryEngine::pageSize);
            // The leading callback may have sent this page already. Either way result.rows stays
            // empty on this branch, so the final result carries only the total and the ranks.
            if (isCurrent() && ! firstPagePosted)
                postFirstPage (std::move (rows));
            result.total = reader->getBrowseCount (db, q);
            readFailed = result.total == 0 && lastReadFailed (db);
        }
        else
        {
            readFailed = rows.empty() && lastReadFailed (db);
            result.total = (std::int64_t) rows.size();
            result.rows = std::move (rows);
        }
    }
    const auto t2 = now();

    if (isDatabaseBusyOrLocked (db))
    {
        log ("busy while counting rows " + genText (g));
        if (queryCancel->load())
            log ("cancelled " + genText (g));
        postFinish();
        return;
    }
    if (queryCancel->load())
    {
        log ("cancelled " + genText (g));
        postFinish();
        return;
    }
    // A statement that failed delivers no result: the list keeps what it showed.
    if (readFailed)
    {
        log ("query failed " + genText (g) + ": " + db.lastError());
        postFinish();
        return;
    }
    // The engine raises the generation just before the cancel flag, so this catches a pass
    // superseded between the two and spares it the rank lookup.
    if (! link.isGenerationCurrent())
    {
        log ("cancelled before rank resolve " + genText (g));
        postFinish();
        return;
    }

    const auto r0 = now();
    // With an id list the rank is a search in memory; otherwise the database works it out.
    const auto rankOf = [&] (std::int64_t fileId)
    { return idListMode ? indexIn (result.ids, fileId) : reader->getBrowseRank (db, q, fileId); };
    result.revealFileId = revealFileId;
    result.selectedFileId = selectedFileId;
    // Only one file is ranked and the one to reveal goes first; the row of the other stays -1
    // although its id is still reported.
    if (revealFileId != 0)
        result.revealRow = rankOf (revealFileId);
    else if (selectedFileId != 0)
        result.selectedRow = rankOf (selectedFileId);
    const auto r1 = now();

    log ("timing " + genText (g) + " count " + juce::String (t2 - t1, 1) + "ms rank " + juce::String (r1 - r0, 1)
         + "ms scan " + (scanning ? "1" : "0") + " sel " + (revealFileId != 0 || selectedFileId != 0 ? "1" : "0"));

    if (queryCancel->load())
    {
        log ("cancelled after rank resolve " + genText (g));
        postFinish();
        return;
    }
    // Ranks taken from an id list touch no database, so only the other mode can have met a busy
    // one here.
    if (! idListMode && isDatabaseBusyOrLocked (db))
    {
        log ("busy while resolving rank " + genText (g));
        postFinish();
        return;
    }

    result.idListMode = idListMode;
    result.cacheHit = hitIds != nullptr;
    result.key = key;
    if (! idListMode)
        result.ids = nullptr;
    // Sent even if the generation has moved on: deliverResult() makes that comparison itself and
    // ends the pass in both cases.
    link.postIfOpen ([g, result = std::move (result)] (BrowseQueryEngine& engine) mutable
                     { engine.deliverResult (g, std::move (result)); });
}
