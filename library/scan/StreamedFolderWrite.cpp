#include "library/scan/StreamedFolderWrite.h"

#include "library/db/LibraryConnection.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/DeleteGuard.h"
#include "library/scan/FolderWalk.h"
#include "library/scan/ScanRecordUpsert.h"
#include "library/scan/ScanResultWriter.h"

namespace LibraryScan
{
namespace
{
// New rows whose full text is added at once: a pause of the writer of tens of
// milliseconds, few enough that they cost no more than one addition at the end.
constexpr int fullTextChunk = 8192;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

StreamedFolderWrite::StreamedFolderWrite (LibraryConnection& database, const ScanPlan& folderPlan, std::int64_t watchedFolderId,
                                          const DeleteGuardPolicy& guardPolicy, bool streamedWrite)
    : db (database), logHold (database), plan (folderPlan), folderId (watchedFolderId), policy (guardPolicy),
      streamed (streamedWrite)
{
    failed = ! streamed;
    if (! streamed)
        return;
    excluded = WatchedFolderRows::getExcludedSubfoldersForFolder (db, folderId);
    deletesAllowed = LibraryScan::deletesAllowed (plan, policy, excluded);
}

StreamedFolderWrite::~StreamedFolderWrite()
{
    abandon();
}

bool StreamedFolderWrite::begin()
{
    if (! open && ! failed)
    {
        open = db.execute ("BEGIN IMMEDIATE TRANSACTION");
        failed = ! open;
        if (open)
            bulkLoad.setAside (db, FolderBulkLoad::scopeFor (db, (int) plan.toAdd.size()));
        else
            lostTo = attemptOf (db, false);
    }
    return open;
}

void StreamedFolderWrite::rollBack()
{
    if (open)
        rollBackFailedWrite (db);
    bulkLoad.abandon();
    open = false;
}

bool StreamedFolderWrite::write (const MidiFileWrite& record, bool changed)
{
    if (failed)
        return true;
    if (! isUnderExcludedFolder (record.filePath, excluded))
    {
        const double start = nowMs();
        if (begin() && upsertAndStoreFingerprint (db, record, ! changed) && feedFullTextNowAndThen (changed))
            ++(changed ? updated : added);
        else
        {
            if (open)
            {
                lostTo = rollBackFailedWrite (db);
                open = false;
            }
            rollBack();
            failed = true;
        }
        writeMs += nowMs() - start;
    }
    if (failed)
        return true;
    ++letGo;
    return false;
}

bool StreamedFolderWrite::feedFullTextNowAndThen (bool changed)
{
    // While the files are still analysed the writer mostly waits for records: the full
    // text of the new rows goes in then, a chunk at a time, rather than all at the end.
    if (changed || ++unfedRows < fullTextChunk)
        return true;
    unfedRows = 0;
    return bulkLoad.feedFullText (db);
}

ApplyResult StreamedFolderWrite::finish (const std::vector<MidiFileWrite>& keptNew,
                                         const std::vector<MidiFileWrite>& keptChanged,
                                         std::vector<FailedWrite>* failedWrites, const StopTest& shouldCancel,
                                         ApplyTiming* timing, const RecordSource& recordsAgain)
{
    const double start = nowMs();
    int removed = 0;
    const auto attempt = begin() ? finishBatch (db, bulkLoad, plan, folderId, policy, deletesAllowed, removed) : lostTo;
    if (attempt == WriteAttempt::written)
    {
        open = false;
        if (timing != nullptr)
            timing->attempts = 1;
        ApplyResult result;
        result.added = added;
        result.updated = updated;
        result.written = added + updated;
        result.removed = removed;
        closingCheckpoint (db, start - writeMs, timing, false);
        return result;
    }
    open = false; // finishBatch rolled back
    failed = true;
    if (attempt == WriteAttempt::noRoom)
    {
        // Nothing of this folder is kept; it waits for a scan with room.
        ApplyResult result;
        result.libraryFull = true;
        return result;
    }

    // The rolled-back attempt took records with it that the caller let go.
    std::vector<MidiFileWrite> newAgain, changedAgain;
    const bool again = letGo > 0 && recordsAgain;
    if (again && ! recordsAgain (newAgain, changedAgain))
        return {};
    const auto& newWrites = again ? newAgain : keptNew;
    const auto& changedWrites = again ? changedAgain : keptChanged;
    if (attempt == WriteAttempt::locked)
        return leaveForNextScan (newWrites, changedWrites, excluded, folderId, failedWrites);
    if (! streamed)
        return applyScanResults (db, newWrites, changedWrites, plan, folderId, failedWrites, shouldCancel, policy, timing, false);

    // The streamed attempt lost (contention): it was the first; the whole folder again from
    // the lists as the second and third.
    if (! sleepUnlessStopped (25, shouldCancel))
        return {};
    return applyScanResults (db, newWrites, changedWrites, plan, folderId, failedWrites, shouldCancel, policy, timing, false, 2);
}

void StreamedFolderWrite::abandon()
{
    rollBack();
    failed = true;
}
} // namespace LibraryScan
