/*
 * Fills in missing genres, rhythm codes and time signatures in that order, on a worker with its
 * own connection. launch wraps run in a worker and announces the result; run claims the shared
 * progress, works through the stages and releases it. The shutdown flag and the cancel request
 * both stop the work, and are tested between genre batches, before each later stage and through
 * the callback given to those stages. The quiesce function works from the same progress object
 * alone.
 */
#include "master/libraryops/DatabaseOpenBackfill.h"

#include "app/log/QuilloLog.h"
#include "library/db/AutoGenreRows.h"
#include "library/db/LibraryConnectionSlot.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryWorkers.h"

#include <cmath>
#include <vector>

namespace quillo::master::DatabaseOpenBackfill
{
namespace
{
// A monotonic counter for measuring durations; it has no relation to the time of day.
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

int backfillGenres (QuilloDatabase& db, const GenreManager::MatchSnapshot& genres, const std::function<bool()>& stopped,
                    int batchSize)
{
    int count = 0;
    // With 12000 unset rows that can all be written and batches of 5000, the passes update 5000,
    // 5000 and 2000 rows; the next one updates none and 12000 is returned. A stop between batches
    // returns the count so far.
    for (;;)
    {
        if (stopped && stopped())
            return count;
        bool noneLeft = false;
        const int updated = AutoGenreRows::fillUnsetBatch (db, genres, batchSize, noneLeft);
        if (noneLeft && count > 0)
            QuilloLog::write ("Genre backfill complete: " + juce::String (count) + " files updated");
        // A batch that updated nothing would be selected again as it is: stop there.
        if (updated <= 0)
            return count;
        count += updated;
    }
}

int run (const Flag& flag, const juce::File& databaseFile, BackfillProgress& progress, const GenreManager::MatchSnapshot& genres)
{
    // The exchange tests and claims in one step, so of two callers one goes on and the other
    // returns 0. The flag is tested first, so a shutdown leaves running unclaimed. Past this line,
    // every path has to reach the release at the end.
    if (flag->load() || progress.running.exchange (true))
        return 0;
    progress.cancelRequested.exchange (false);
    progress.done.exchange (0);
    progress.total.exchange (0);

    // Stays -1 if the connection does not open, which a caller can tell from 0, nothing changed.
    int changed = -1;
    {
        // Registered, so a library swap closes it should the worker outlive its quiesce.
        LibraryConnectionSlot slot (databaseFile);
        const LibraryConnectionSlot::Use use (slot);
        auto& db = *use;
        if (! use.isOpen())
        {
            QuilloLog::write ("DB-open backfill worker DB open failed: " + databaseFile.getFullPathName());
        }
        else
        {
            const auto stopped = [&flag, &progress] { return flag->load() || progress.cancelRequested.load(); };
            const auto report = [&progress] (int done, int total) {
                progress.done.exchange (done);
                progress.total.exchange (total);
            };
            const double start = nowMs();
            double genreMs = 0, rhythmMs = 0, signatureMs = 0;
            int signatures = 0;

            changed = backfillGenres (db, genres, stopped);
            genreMs = nowMs() - start;
            if (! stopped())
            {
                const double t = nowMs();
                RowWrites::backfillRhythmCodec (db, stopped, report);
                rhythmMs = nowMs() - t;
            }
            if (! stopped())
            {
                const double t = nowMs();
                // A negative result is raised to 0 so that it cannot lower the total: 40 genres
                // and -1 here give 40, not 39.
                signatures = juce::jmax (0, RowWrites::backfillTimeSignatures (db, stopped, report));
                signatureMs = nowMs() - t;
            }
            // Rhythm codes are left out of the total. A file that gained both a genre and a
            // signature counts twice.
            changed += signatures;
            const auto ms = [] (double value) { return juce::String ((juce::int64) std::llround (value)); };
            QuilloLog::write ("backfill: done total=" + ms (nowMs() - start) + "ms genres=" + ms (genreMs) + "ms rhythm="
                              + ms (rhythmMs) + "ms signatures=" + ms (signatureMs) + "ms files=" + juce::String (signatures)
                              + " cancelled=" + (stopped() ? "1" : "0"));
        }
    }
    progress.done.exchange (0);
    progress.total.exchange (0);
    // Cleared last, after the inner scope has destroyed the slot, so whoever sees running as false
    // knows that this worker is done with its connection.
    progress.running.exchange (false);
    return changed;
}

void launch (Flag flag, juce::File databaseFile, std::shared_ptr<BackfillProgress> progress, GenreManager::MatchSnapshot genres,
             std::function<void()> announce)
{
    LibraryWorkers::launch ([flag = std::move (flag), databaseFile = std::move (databaseFile), progress = std::move (progress),
                             genres = std::move (genres), announce = std::move (announce)] {
        // Neither 0 nor -1 is worth an announcement, and after a shutdown there must be none even
        // if files changed.
        if (run (flag, databaseFile, *progress, genres) <= 0 || flag->load())
            return;
        if (! LibraryJob::post (flag, announce))
            QuilloLog::write ("backfill completion scheduling failed");
    });
}

// The returned function shares ownership of the progress, so it can still be called when the
// object that made it is gone.
std::function<bool()> makeQuiesce (std::shared_ptr<BackfillProgress> progress)
{
    return [progress = std::move (progress)] {
        constexpr int stepMs = 50, limitMs = 60000;
        for (int elapsed = 0; elapsed < limitMs; elapsed += stepMs)
        {
            // Set again at every step because run clears the request when it starts; a single
            // store made just before that would be lost.
            progress->cancelRequested.store (true);
            if (! progress->running.load())
            {
                QuilloLog::write ("backfill quiesced after " + juce::String (elapsed) + " ms");
                return true;
            }
            juce::Thread::sleep (stepMs);
        }
        QuilloLog::write ("backfill quiesce TIMEOUT after 60000 ms (still running)");
        // One last look after the final sleep: the worker may have ended within it, and then the
        // result is still true.
        return ! progress->running.load();
    };
}
} // namespace quillo::master::DatabaseOpenBackfill
