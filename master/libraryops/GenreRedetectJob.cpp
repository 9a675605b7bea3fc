#include "master/libraryops/GenreRedetectJob.h"

#include "app/log/QuilloLog.h"
#include "core/genres/GenreRedetectLock.h"
#include "library/db/LibraryConnectionSlot.h"
#include "library/db/QuilloDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{
struct GenreRow
{
    std::int64_t id = 0;
    juce::String filePath;
    juce::String genre;
    bool isAuto = false;
};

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
    return stopAsked (hooks) ? GenreRedetectJob::stopped : GenreRedetectJob::failed;
}

// Drops the step just applied: steps are only ever appended, so it is the first.
bool dropFirstStep (const GenreRedetectJournalFile& journal)
{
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

bool readBatch (QuilloDatabase& db, std::int64_t cursor, std::vector<GenreRow>& rows)
{
    QuilloDatabase::Statement read (db.connection(), "SELECT id, file_path, genre, genre_source FROM midi_files"
                                                     " WHERE id > ?1 AND (genre_source != 'manual' OR genre_source IS NULL)"
                                                     " ORDER BY id LIMIT ?2");
    if (! read)
    {
        QuilloLog::write ("Genre re-detection: read prepare failed: " + db.lastError());
        return false;
    }
    read.bind (1, cursor);
    read.bind (2, GenreRedetectJob::passBatchRows);
    int rc = 0;
    while ((rc = read.step()) == SQLITE_ROW)
    {
        GenreRow row;
        row.id = read.columnInt64 (0);
        row.filePath = read.columnText (1);
        row.genre = read.columnText (2);
        row.isAuto = ! read.isNull (2) && read.columnText (3) == "auto";
        rows.push_back (std::move (row));
    }
    if (rc != SQLITE_DONE)
    {
        QuilloLog::write ("Genre re-detection: read failed: " + db.lastError());
        return false;
    }
    return true;
}

struct BatchTimes
{
    double lockMs = 0.0, writeMs = 0.0;
};

// One short write transaction per batch with changes; the rows changed, or -1.
int writeBatch (QuilloDatabase& db, const std::vector<std::pair<std::int64_t, juce::String>>& updates, BatchTimes& times)
{
    const double beforeBegin = juce::Time::getMillisecondCounterHiRes();
    if (! db.execute ("BEGIN IMMEDIATE"))
        return -1;
    const double afterBegin = juce::Time::getMillisecondCounterHiRes();
    times.lockMs = afterBegin - beforeBegin;

    auto rollBack = [&db] (const char* words) {
        QuilloLog::write (juce::String (words) + db.lastError());
        db.execute ("ROLLBACK");
        return -1;
    };
    int changed = 0;
    {
        // A row set by hand between the read and this write keeps its genre.
        QuilloDatabase::Statement write (db.connection(), "UPDATE midi_files SET genre = ?1, genre_source = 'auto'"
                                                          " WHERE id = ?2 AND (genre_source IS NULL OR genre_source != 'manual')");
        if (! write)
            return rollBack ("Genre re-detection: write prepare failed: ");
        for (const auto& [id, genre] : updates)
        {
            write.bind (1, genre);
            write.bind (2, id);
            if (! write.stepDone())
            {
                write.reset();
                return rollBack ("Genre re-detection: write failed: ");
            }
            changed += sqlite3_changes (db.connection());
            write.resetAndClear();
        }
    }
    if (! db.execute ("COMMIT"))
    {
        db.execute ("ROLLBACK");
        return -1;
    }
    times.writeMs = juce::Time::getMillisecondCounterHiRes() - afterBegin;
    return changed;
}

PassEnd runPass (QuilloDatabase& db, const GenreRedetectJournalFile& journal, const GenreRedetectJob::Hooks& hooks,
                 juce::int64 startRevision)
{
    const auto snapshot = hooks.loadGenreSnapshot();

    int total = 0;
    {
        QuilloDatabase::Statement count (db.connection(), "SELECT COUNT(*) FROM midi_files WHERE genre_source != 'manual' OR genre_source IS NULL");
        if (! count || ! count.stepRow())
        {
            QuilloLog::write ("Genre re-detection: count failed: " + db.lastError());
            return PassEnd::interrupted;
        }
        total = count.columnInt (0);
    }

    std::int64_t cursor = 0;
    int checked = 0, changed = 0;
    std::vector<GenreRow> rows;
    std::vector<std::pair<std::int64_t, juce::String>> updates;
    for (;;)
    {
        if (const auto current = readLocked (journal); current.has_value() && current->revision != startRevision)
            return PassEnd::superseded;
        if (stopAsked (hooks))
            return PassEnd::interrupted;

        const double blockStart = juce::Time::getMillisecondCounterHiRes();
        rows.clear();
        if (! readBatch (db, cursor, rows))
            return PassEnd::interrupted;
        if (rows.empty())
            break;
        cursor = rows.back().id;

        updates.clear();
        for (const auto& row : rows)
        {
            if (row.filePath.isEmpty())
                continue;
            auto genre = GenreManager::matchGenre (row.filePath, snapshot);
            if (! row.isAuto || genre != row.genre)
                updates.emplace_back (row.id, std::move (genre));
        }
        const double readEnd = juce::Time::getMillisecondCounterHiRes();

        BatchTimes times;
        if (! updates.empty())
        {
            const int written = writeBatch (db, updates, times);
            if (written < 0)
                return PassEnd::interrupted;
            changed += written;
        }
        if (juce::Time::getMillisecondCounterHiRes() - blockStart > 2000.0)
            QuilloLog::write ("Genre re-detection: slow block, read=" + juce::String (std::lround (readEnd - blockStart))
                              + "ms lock=" + juce::String (std::lround (times.lockMs)) + "ms write="
                              + juce::String (std::lround (times.writeMs)) + "ms rows=" + juce::String ((int) updates.size()));

        checked += (int) rows.size();
        reportProgress (journal, hooks, checked, juce::jmax (total, checked));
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
        const GenreRedetectJournalLock lock (folderOf (journal));
        if (lock.isHeld() && untouched (journal.read()))
            removed = journal.remove();
    }
    if (removed)
        return GenreRedetectJob::done;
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

        if (! current->steps.empty())
        {
            const auto& step = current->steps.front();
            if (! db.rewriteGenreTag (step.from, step.to, hooks.shouldStop))
                return interruptedOutcome (hooks);
            if (! dropFirstStep (journal))
                return failed;
            continue;
        }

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
