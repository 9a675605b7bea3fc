/*
 * Works through the journal in a loop that reads it afresh each round: a waiting tag step is
 * applied and dropped, and with no step left a whole pass matches the stored paths against the
 * saved genres. The journal is the shared state between this run and whoever changes the
 * definitions, so it is read and rewritten in short locked sections, never held through database
 * work. A raised revision sends the loop round again, a stop or an error ends it with the journal
 * kept, and an unchanged journal after a full pass is removed.
 */
#include "master/libraryops/GenreRedetectJob.h"

#include "app/log/QuilloLog.h"
#include "core/genres/GenreRedetectLock.h"
#include "library/db/AutoGenreRows.h"
#include "library/db/LibraryConnectionSlot.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
// How a pass ended: `superseded` means the revision moved and the loop must start over, while
// `interrupted` covers both a stop and a database failure.
enum class PassEnd
{
    complete,
    superseded,
    interrupted
};

juce::File folderOf (const GenreRedetectJournalFile& journal)
{
    return journal.getFile().getParentDirectory();
}

// The read happens also when the other processes' lock was not had in time.
std::optional<GenreRedetectJournal> readLocked (const GenreRedetectJournalFile& journal)
{
    const GenreRedetectJournalLock lock (folderOf (journal));
    return journal.read();
}

bool stopAsked (const GenreRedetectJob::Hooks& hooks)
{
    return hooks.shouldStop && hooks.shouldStop();
}

int interruptedOutcome (const GenreRedetectJob::Hooks& hooks)
{
    // The callers learn just that the work broke off, so the stop hook is asked again to tell a
    // wanted stop from a failure.
    return stopAsked (hooks) ? GenreRedetectJob::stopped : GenreRedetectJob::failed;
}

// Drops the step just applied: steps are only ever appended, so it is the first.
bool dropFirstStep (const GenreRedetectJournalFile& journal)
{
    // The journal is read again under the lock, because a change may have appended steps while the
    // tag was being rewritten; writing back the earlier copy would lose them. When this returns
    // false the step stays recorded and a later run applies it again.
    const GenreRedetectJournalLock lock (folderOf (journal));
    const auto current = lock.isHeld() ? journal.read() : std::nullopt;
    if (! lock.isHeld() || ! current.has_value() || current->steps.empty())
    {
        QuilloLog::write (juce::String ("genre job: cannot drop finished step, ")
                          + (! lock.isHeld() ? "note is locked" : ! current.has_value() ? "note is gone" : "note has no step"));
        return false;
    }
    auto next = *current;
    next.steps.erase (next.steps.begin());
    if (! journal.write (next))
    {
        QuilloLog::write ("genre job: cannot drop finished step, note not written");
        return false;
    }
    return true;
}

void reportProgress (const GenreRedetectJournalFile& journal, const GenreRedetectJob::Hooks& hooks, int processed, int total)
{
    {
        // The counts go into a fresh copy of the journal, so steps or a revision written meanwhile
        // survive. The inner scope frees the lock before the hook is called.
        const GenreRedetectJournalLock lock (folderOf (journal));
        if (lock.isHeld())
            if (auto current = journal.read())
            {
                current->processed = processed;
                current->total = total;
                journal.write (*current); // progress is for display only
            }
    }
    if (hooks.onProgress)
        hooks.onProgress (processed, total);
}

PassEnd runPass (QuilloDatabase& db, const GenreRedetectJournalFile& journal, const GenreRedetectJob::Hooks& hooks,
                 juce::int64 startRevision)
{
    const auto snapshot = hooks.loadGenreSnapshot();

    // Counted once at the start, so rows added during the pass can exceed it. The report then
    // raises the total: 12000 counted and 15000 checked is shown as 15000 of 15000.
    const auto counted = AutoGenreRows::count (db);
    if (! counted.has_value())
        return PassEnd::interrupted;
    const int total = *counted;

    std::int64_t cursor = 0;
    int checked = 0, changed = 0;
    std::vector<AutoGenreRows::Row> rows;
    std::vector<std::pair<std::int64_t, juce::String>> updates;
    // The revision is looked at before the stop hook. A missing journal does not end the pass
    // here; `finishPass` and the next round deal with it.
    auto endedMeanwhile = [&]() -> std::optional<PassEnd> {
        if (const auto current = readLocked (journal); current.has_value() && current->revision != startRevision)
            return PassEnd::superseded;
        if (stopAsked (hooks))
            return PassEnd::interrupted;
        return std::nullopt;
    };
    for (;;)
    {
        if (const auto end = endedMeanwhile())
            return *end;

        double blockStart = juce::Time::getMillisecondCounterHiRes();
        rows.clear();
        if (! AutoGenreRows::readBatch (db, cursor, GenreRedetectJob::passReadRows, rows))
            return PassEnd::interrupted;
        if (rows.empty())
            break;
        // Taken before the sort: afterwards the last row is the last by name, its id could be low,
        // and the next read would go over the same rows again.
        cursor = rows.back().id;
        // A batch is a run of names within the rows read: the genre indexes led by the name
        // then change a few pages each, where a run of ids changes nearly every page of theirs.
        AutoGenreRows::sortByName (rows);

        // A full read of 20000 rows gives four batches of 5000, with a look at the journal and the
        // stop hook between them, so neither waits for the whole read.
        for (size_t first = 0; first < rows.size(); first += GenreRedetectJob::passBatchRows)
        {
            // The first batch was covered by the check before the read, and its time includes that
            // read; later batches start their own clock.
            if (first > 0)
            {
                if (const auto end = endedMeanwhile())
                    return *end;
                blockStart = juce::Time::getMillisecondCounterHiRes();
            }
            const auto last = std::min (rows.size(), first + (size_t) GenreRedetectJob::passBatchRows);
            updates.clear();
            for (size_t i = first; i < last; ++i)
            {
                const auto& row = rows[i];
                // A row without a path has nothing to match and keeps its genre, yet still counts
                // as checked.
                if (row.filePath.isEmpty())
                    continue;
                auto genre = GenreManager::matchGenre (row.filePath, snapshot);
                // A row not marked as automatic is written even when its genre already agrees; an
                // automatic one is skipped when nothing differs.
                if (! row.isAuto || genre != row.genre)
                    updates.emplace_back (row.id, std::move (genre));
            }
            const double readEnd = juce::Time::getMillisecondCounterHiRes();

            AutoGenreRows::BatchTimes times;
            if (! updates.empty())
            {
                const int written = AutoGenreRows::writeBatch (db, updates, times);
                // Batches written before the failure stay; the journal stays too, so a later run
                // starts the pass from the beginning.
                if (written < 0)
                    return PassEnd::interrupted;
                changed += written;
                if (hooks.onBatchWritten)
                    hooks.onBatchWritten (times.transactionMs);
            }
            // The read figure also covers the matching, as it runs up to the moment before the
            // write.
            if (juce::Time::getMillisecondCounterHiRes() - blockStart > 2000.0)
                QuilloLog::write ("Genre re-detection: slow block, read=" + juce::String (std::lround (readEnd - blockStart))
                                  + "ms lock=" + juce::String (std::lround (times.lockMs)) + "ms write="
                                  + juce::String (std::lround (times.writeMs)) + "ms rows=" + juce::String ((int) updates.size()));

            checked += (int) (last - first);
            reportProgress (journal, hooks, checked, juce::jmax (total, checked));
        }
    }
    QuilloLog::write ("Genre re-detection complete: " + juce::String (checked) + " files checked, " + juce::String (changed)
                      + " changed");
    return PassEnd::complete;
}

// After a complete pass: the run's outcome when it ends here, none to go round again
// (the journal changed or went meanwhile).
std::optional<int> finishPass (const GenreRedetectJournalFile& journal, juce::int64 startRevision)
{
    auto untouched = [startRevision] (const std::optional<GenreRedetectJournal>& current) {
        return current.has_value() && current->revision == startRevision && current->steps.empty();
    };
    bool removed = false;
    {
        // Check and removal share one lock, so a change recorded by another process cannot fall
        // between them and be deleted unseen.
        const GenreRedetectJournalLock lock (folderOf (journal));
        if (lock.isHeld() && untouched (journal.read()))
            removed = journal.remove();
    }
    if (removed)
        return GenreRedetectJob::done;
    // Looks again to tell two cases apart: an untouched journal could not be removed, which is a
    // failure, while a changed or vanished one sends `run` round again.
    if (untouched (readLocked (journal)))
    {
        QuilloLog::write ("genre job: done, but the note could not be removed");
        return GenreRedetectJob::failed;
    }
    return std::nullopt;
}
} // namespace

int GenreRedetectJob::run (const juce::File& databaseFile, const GenreRedetectJournalFile& journal, const Hooks& hooks)
{
    // Held for the whole run, unlike the journal lock, so definitions can still be changed while
    // the job works.
    const GenreRedetectJobLock jobLock (folderOf (journal));
    if (! jobLock.isHeld())
        return busy;
    if (! readLocked (journal).has_value())
        return idle;
    // Registered, so a library swap closes it should the job outlive its quiesce.
    LibraryConnectionSlot slot (databaseFile);
    const LibraryConnectionSlot::Use use (slot);
    if (! use.isOpen())
        return failed;
    auto& db = *use;

    for (;;)
    {
        if (stopAsked (hooks))
            return stopped;
        const auto current = readLocked (journal);
        if (! current.has_value())
            return done;

        // One step each round: steps appended meanwhile are picked up by the next read, and no
        // pass starts while any is waiting.
        if (! current->steps.empty())
        {
            const auto& step = current->steps.front();
            if (! RowWrites::rewriteGenreTag (db, step.from, step.to, hooks.shouldStop))
                return interruptedOutcome (hooks);
            if (! dropFirstStep (journal))
                return failed;
            continue;
        }

        // Read before the pass loads its genres. A definition change that comes later raises the
        // revision, so a pass working with older definitions does not end as complete.
        const auto startRevision = current->revision;
        const auto end = runPass (db, journal, hooks, startRevision);
        if (end == PassEnd::superseded)
            continue;
        if (end == PassEnd::interrupted)
            return interruptedOutcome (hooks);
        if (const auto outcome = finishPass (journal, startRevision))
            return *outcome;
    }
}
