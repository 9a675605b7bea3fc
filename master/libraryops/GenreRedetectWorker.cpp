/*
 * Decides when a re-detection run may start and carries its end back to the window. The start
 * checks the connection, the maintenance hold, the delay and the journal, then claims `running`
 * and launches the job on a library worker. The job's hooks and the quiesce function meet in the
 * shared atomic state, which outlives this object if need be. A run that finished the work posts
 * the announcement to the message thread; other outcomes leave the pending completion waiting.
 */
#include "master/libraryops/GenreRedetectWorker.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "master/libraryops/GenreRedetectJob.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryWorkers.h"

namespace quillo::master
{
GenreManager::MatchSnapshot GenreRedetectWorker::loadSavedGenreSnapshot()
{
    GenreManager saved;
    const auto stored = QuilloSettings().getGenres();
    if (stored.isArray())
        saved.loadFromConfiguration (stored);
    return GenreManager::buildMatchSnapshot (saved.getAllGenres());
}

GenreRedetectJournalFile GenreRedetectWorker::journalFile()
{
    return GenreRedetectJournalFile (PathProvider::forUser().dataFolder);
}

void GenreRedetectWorker::startGenreRedetectWorker()
{
    auto* scanner = open.getScanner();
    if (! context.connectionReady() || scanner == nullptr)
        return;
    const auto state = open.genreRedetectState;
    // The hold set by the quiesce function is lifted here, at the first start asked for after the
    // scanner's worker has ended.
    if (state->holdForMaintenance.load())
    {
        if (scanner->isWorkerActive())
            return;
        state->holdForMaintenance.store (false);
    }
    if (context.wallClockMs() < state->notBeforeMs.load())
        return;
    const auto journal = journalFile();
    // The order matters: with no journal `running` is left alone, and the exchange lets one caller
    // claim the run while later ones turn back.
    if (! journal.read().has_value() || state->running.exchange (true))
        return;
    state->stopRequested.store (false);
    state->processed.store (0);
    state->total.store (0);

    // The worker uses its captured copies and the shared state; `this` is touched solely in the
    // posted call.
    LibraryWorkers::launch ([this, state, journal, flag = context.shutdownFlag, clock = context.wallClockMs,
                             databaseFile = LibraryJob::databaseFile()] {
        GenreRedetectJob::Hooks hooks;
        hooks.shouldStop = [flag, state] { return flag->load() || state->stopRequested.load(); };
        hooks.loadGenreSnapshot = [] { return loadSavedGenreSnapshot(); };
        hooks.onProgress = [state] (int processed, int total) {
            state->processed.exchange (processed);
            state->total.exchange (total);
        };
        const int outcome = GenreRedetectJob::run (databaseFile, journal, hooks);
        // With the clock at 100000, a busy run refuses new starts until 105000 and a failed one
        // until 160000.
        if (outcome == GenreRedetectJob::busy)
            state->notBeforeMs.exchange (clock() + busyDelayMs);
        if (outcome == GenreRedetectJob::failed)
        {
            QuilloLog::write ("genre re-assignment failed, retrying later");
            state->notBeforeMs.exchange (clock() + failedDelayMs);
        }
        state->running.store (false);
        if (outcome != GenreRedetectJob::done || flag->load())
            return;
        if (! LibraryJob::post (flag, [this] { announceGenreRedetectDone(); }))
            QuilloLog::write ("genre redetect completion scheduling failed");
    });
}

void GenreRedetectWorker::announceGenreRedetectDone()
{
    genreChangePending = false;
    context.announceLibraryChange();
    // Taken out before it is called, so a completion that begins another change can store its own
    // without it being cleared afterwards.
    if (auto done = std::exchange (pendingGenreChangeDone, nullptr))
        done();
}

std::function<bool()> GenreRedetectWorker::makeQuiesce (std::shared_ptr<GenreRedetectState> state)
{
    return [state] {
        state->holdForMaintenance.store (true);
        for (int i = 0; i < 1200; ++i)
        {
            // Asked again on each turn, since a start already past the hold check clears the
            // request when it claims the run.
            state->stopRequested.store (true);
            if (! state->running.load())
                return true;
            juce::Thread::sleep (50);
        }
        QuilloLog::write ("genre re-assignment quiesce TIMEOUT after 60000 ms");
        return ! state->running.load();
    };
}
} // namespace quillo::master
