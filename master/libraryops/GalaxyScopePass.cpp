/*
 * Collects the file ids matching the galaxy's scope and search in one cancellable pass on its own
 * connection. Each path through run posts exactly one thing: the finish callback when opening
 * fails, a read fails or the pass is cancelled, or else the complete result. The generation number
 * travels with the result and the log lines.
 */
#include "master/libraryops/GalaxyScopePass.h"

#include "app/log/QuilloLog.h"
#include "library/browse/BrowseReads.h"
#include "library/db/QuilloDatabase.h"

namespace quillo::master
{
namespace
{
juce::String flag (bool value)
{
    return value ? "1" : "0";
}
} // namespace

// The parenthesis is left open on purpose: generation 7 gives "(gen 7", and the caller adds its
// details and the closing one.
juce::String GalaxyScopePass::genText (int generation)
{
    return "(gen " + juce::String (generation);
}

void GalaxyScopePass::run (const Job& job)
{
    const auto& request = job.request;
    const auto gen = genText (request.generation);
    const auto postFinish = [&job] { job.post (job.finish); };

    QuilloDatabase database;
    if (! database.open (job.databaseFile))
    {
        QuilloLog::write ("galaxy scope: DB open failed " + gen + ", error " + database.lastError() + ")");
        postFinish();
        return;
    }
    // Lets a running read be interrupted, not only the gaps between reads.
    database.setCancelFlag (job.cancel.get());

    const double t0 = juce::Time::getMillisecondCounterHiRes();
    QuilloLog::write ("galaxy scope: pass start " + gen + ", scope " + flag (request.scopeActive) + ", search "
                      + flag (request.searchActive) + ", filters " + flag (request.filtersActive) + ")");

    Result result;
    // The active flags go along because an inactive scope and a scope matching nothing both give
    // an empty id set.
    result.generation = request.generation;
    result.scopeActive = request.scopeActive;
    result.searchActive = request.searchActive;
    result.startMs = t0;

    // A failed or interrupted read returns no ids, never the matching ones: any error ends
    // the pass, so a partial set is never shown as the scope.
    bool failed = false;
    const auto read = [&] (const LibraryBrowse::BrowseQuery& query, std::set<juce::int64>& into, const juce::String& what)
    {
        bool complete = false;
        const auto ids = BrowseReads::browseMidiFileIds (database, query, &complete);
        if (complete)
        {
            into.insert (ids.begin(), ids.end());
            return;
        }
        failed = true;
        // An interrupted read also ends up incomplete, so it is not logged as a database error
        // when the pass was cancelled.
        if (! job.cancel->load())
            QuilloLog::write ("galaxy scope: DB error while reading " + what + " " + gen + ", error " + database.lastError() + ")");
    };
    // Posts finish itself when it returns true, so the caller must return at once or a second
    // completion would be posted.
    const auto cancelled = [&]
    {
        if (! job.cancel->load())
            return false;
        QuilloLog::write ("galaxy scope: cancelled " + gen + ")");
        postFinish();
        return true;
    };

    // filtersActive only chooses the wording of a possible error line here; the query is the same
    // either way.
    if (request.scopeActive)
        read (request.scopeQuery.query, result.scopeIds, request.filtersActive ? "filtered scope ids" : "scope ids");
    if (! failed && request.searchActive)
    {
        if (cancelled())
            return;
        read (request.searchQuery, result.searchIds, "search ids");
    }
    // Tested before failed, because a cancelled read sets failed too and would otherwise be logged
    // as a database error.
    if (cancelled())
        return;
    if (failed)
    {
        QuilloLog::write ("galaxy scope: pass aborted after DB error " + gen + ", error " + database.lastError() + ")");
        postFinish();
        return;
    }
    database.setCancelFlag (nullptr);
    // The closure owns the result and a copy of the receiver, so it does not refer back to job. It
    // is mutable because a const capture could not be moved on and would be copied.
    job.post ([result = std::move (result), deliver = job.result]() mutable
              {
                  if (deliver)
                      deliver (std::move (result));
              });
}
} // namespace quillo::master
