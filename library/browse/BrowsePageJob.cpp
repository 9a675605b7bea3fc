/*
 * Reads one page of a result off the message thread and sends the outcome to the engine through
 * the link. run() asks whether the job is still current before it opens the connection and again
 * after the read, and each way out of it makes exactly one report, of rows or of failure. fetch()
 * picks the source: the shared id list if the job was given one, otherwise a row window of the
 * query.
 */
#include "library/browse/BrowsePageJob.h"

#include "app/log/QuilloLog.h"
#include "app/threads/ThreadRole.h"
#include "library/browse/BrowseBusyCheck.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "library/db/LibraryConnection.h"

namespace
{
juce::String pageText (int g, int page)
{
    return "(gen " + juce::String (g) + ", page " + juce::String (page) + ")";
}
} // namespace

std::vector<std::int64_t> BrowsePageJob::pageSlice (const std::vector<std::int64_t>& ids, int page)
{
    // A negative page counts as 0. With 1,203 ids, page 2 starts at 1,000 and ends at 1,203,
    // giving 203 ids; page 3 would start at 1,500, past the end, and gives none.
    const auto offset = (size_t) juce::jmax (0, page) * (size_t) BrowseQueryEngine::pageSize;
    if (offset >= ids.size())
        return {};
    const auto end = juce::jmin (ids.size(), offset + (size_t) BrowseQueryEngine::pageSize);
    return { ids.begin() + (std::ptrdiff_t) offset, ids.begin() + (std::ptrdiff_t) end };
}

void BrowsePageJob::reportFailure() const
{
    // Captures the page number by value, since the message may run after this job is gone.
    link.postIfCurrent ([page = page] (BrowseQueryEngine& engine)
                        {
                            if (engine.onPageFailed)
                                engine.onPageFailed (page);
                        });
}

void BrowsePageJob::reportRows (BrowseReader::Rows rows) const
{
    // The lambda is mutable so that the rows can be moved on to the callback instead of copied.
    link.postIfCurrent ([page = page, rows = std::move (rows)] (BrowseQueryEngine& engine) mutable
                        {
                            if (engine.onPageLoaded)
                                engine.onPageLoaded (page, std::move (rows));
                        });
}

std::optional<BrowseReader::Rows> BrowsePageJob::fetch (LibraryConnection& db) const
{
    if (ids != nullptr)
    {
        const auto slice = pageSlice (*ids, page);
        // A page past the end is a successful read without rows, unlike the empty optional, which
        // run() reports as a failure.
        if (slice.empty())
            return BrowseReader::Rows();
        // A failed read is a failed page, not an empty one.
        return reader->getBrowseRowsByIds (db, slice);
    }
    // The window is set on a copy, as the snapshot is const here; page 3 reads 500 rows from
    // offset 1,500.
    auto q = snapshot.query;
    q.limit = BrowseQueryEngine::pageSize;
    q.offset = page * BrowseQueryEngine::pageSize;
    return reader->browseMidiFiles (db, q);
}

void BrowsePageJob::run()
{
    quillo::ThreadRole::assertNotMessageThread();
    const auto g = link.g;
    if (! isCurrent())
    {
        reportFailure();
        return;
    }

    // The cancel flag also ends a wait on a busy library, so a closing window is not held.
    const auto db = service->getPageConnection (databaseFile, pageCancel.get());
    if (! db.isOpen())
    {
        QuilloLog::write ("file-list page: DB open failed " + pageText (g, page));
        reportFailure();
        return;
    }

    const auto offset = page * BrowseQueryEngine::pageSize;
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    auto rows = fetch (*db);
    const auto t1 = juce::Time::getMillisecondCounterHiRes();

    // A failed read is logged with 0 rows, just like an empty page.
    QuilloLog::write ("file-list page: timing (gen " + juce::String (g) + ") page " + juce::String (page) + " offset "
                      + juce::String (offset) + " fetch " + juce::String (t1 - t0, 1) + "ms rows "
                      + juce::String (rows.has_value() ? (int) rows->size() : 0));

    if (! isCurrent())
    {
        reportFailure();
        return;
    }
    // Asked before the rows are looked at, so whatever a busy database left behind counts as a
    // failed page and is not shown.
    if (isDatabaseBusyOrLocked (*db))
    {
        QuilloLog::write ("file-list page: busy while fetching page " + juce::String (page) + " (gen " + juce::String (g) + ")");
        reportFailure();
        return;
    }
    if (! rows.has_value())
    {
        reportFailure();
        return;
    }
    reportRows (std::move (*rows));
}
