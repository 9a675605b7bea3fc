/*
 * Shift and reset each wrap a row write in a lambda and hand it to one runner, which executes it
 * on a worker with its own connection and posts the count back. The label and the number of ids
 * serve the log line.
 */
#include "master/libraryops/TransposeWrites.h"

#include "app/log/QuilloLog.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryWorkers.h"

namespace quillo::master
{
void TransposeWrites::runTransposeWrite (const std::vector<std::int64_t>& fileIds, Write write, const juce::String& label, Done done)
{
    // A rejected call still counts as user activity for the background scan.
    context.stampActivity();
    // A rejected call ends here: no job starts and done is not called.
    if (! LibraryJob::guard ("transpose write"))
        return;

    auto* owner = &context;
    LibraryWorkers::launch ([owner, flag = context.shutdownFlag, file = LibraryJob::databaseFile(), count = (int) fileIds.size(),
                             write = std::move (write), label, done = std::move (done)] {
        const double started = juce::Time::getMillisecondCounterHiRes();
        // Only a write that ran replaces this value, so -1 also stands for a library that did not
        // open and for a job skipped at shutdown.
        int changed = -1;
        if (! flag->load())
        {
            QuilloDatabase db;
            if (db.open (file))
                changed = write (db);
            else
                LibraryJob::logOpenFailure ("transpose write", file);
        }
        QuilloLog::write ("transpose write: " + juce::String (count) + " files, " + label + " -> moved " + juce::String (changed)
                          + " in " + juce::String (juce::Time::getMillisecondCounterHiRes() - started) + " ms");
        // The flag is read again because shutdown may begin during the write. The rows are written
        // by then and the log line is out; only the completion is dropped.
        if (flag->load())
            return;

        // The caller gets its answer first, for 0 as well; a count of 0 then ends the completion
        // before the editors are told.
        const bool posted = LibraryJob::post (flag, [owner, done, changed] {
            if (done)
                done (changed);
            if (changed == 0)
                return;
            owner->raiseRegistryLibraryChange();
            if (owner->callbacks.onLibraryChanged)
                owner->callbacks.onLibraryChanged();
        });
        if (! posted)
            QuilloLog::write ("transpose write completion scheduling failed");
    });
}

void TransposeWrites::shiftFilesTranspose (const std::vector<std::int64_t>& fileIds, int octaveDelta, int semitoneDelta, Done done)
{
    // An empty selection does nothing at all: no activity stamp, no log line and no call of done.
    if (fileIds.empty())
        return;
    // The lambda copies the ids because it runs after this call has returned. Deltas of 1 and -2
    // are logged as "shift octave 1 semitone -2".
    runTransposeWrite (
        fileIds, [fileIds, octaveDelta, semitoneDelta] (QuilloDatabase& db) { return RowWrites::shiftFilesTranspose (db, fileIds, octaveDelta, semitoneDelta); },
        "shift octave " + juce::String (octaveDelta) + " semitone " + juce::String (semitoneDelta), std::move (done));
}

void TransposeWrites::resetFilesTranspose (const std::vector<std::int64_t>& fileIds, bool octave, Done done)
{
    if (fileIds.empty())
        return;
    runTransposeWrite (
        fileIds, [fileIds, octave] (QuilloDatabase& db) { return RowWrites::resetFilesTranspose (db, fileIds, octave); },
        octave ? "reset octave" : "reset semitone", std::move (done));
}
} // namespace quillo::master
