/*
 * Stores one folder's scan results as a single transaction and, when that keeps failing, record by
 * record. applyScanResults reads the exclusions and settles the delete decision once, in an
 * ApplyCall that writeBatch and runFallback both use. writeBatch opens the transaction and writes
 * the records, then finishBatch deletes, counts and commits, so a batch is stored whole or not at
 * all. Steps report a WriteAttempt: failed may be tried again, while noRoom and locked end the
 * work early. The fallback commits as it goes, so its result can describe a folder that is only
 * partly written.
 */
#include "library/scan/ScanResultWriter.h"

#include "app/log/QuilloLog.h"
#include "library/db/LibraryConnection.h"
#include "library/db/RowWrites.h"
#include "library/db/WatchedFolderRows.h"
#include "library/scan/FolderWalk.h"
#include "library/scan/DeleteGuard.h"
#include "library/scan/ScanRecordUpsert.h"
#include <algorithm>

namespace LibraryScan
{
namespace
{
using Records = std::vector<MidiFileWrite>;

// An empty StopTest means that nobody can stop the write; calling it without the first test would
// throw std::bad_function_call.
bool stopped (const StopTest& shouldCancel)
{
    return shouldCancel && shouldCancel();
}

// The batch skips excluded records without counting them, so its totals come from here: ten
// records with three under excluded folders give 7.
int countIncluded (const Records& records, const juce::StringArray& excluded)
{
    int count = 0;
    for (const auto& record : records)
        if (! isUnderExcludedFolder (record.filePath, excluded))
            ++count;
    return count;
}

// Everything the writer needs about one call, so the steps below take one argument.
struct ApplyCall
{
    // Apart from folderId, excluded and deletesAllowed, the members refer to arguments of
    // applyScanResults, so an ApplyCall must not outlive that call.
    LibraryConnection& db;
    const Records& newWrites;
    const Records& changedWrites;
    const ScanPlan& deletes;
    std::int64_t folderId;
    const StopTest& shouldCancel;
    const DeleteGuardPolicy& policy;
    juce::StringArray excluded;
    bool deletesAllowed = false;
};

// One attempt of the whole folder; removed is set only when it committed.
WriteAttempt writeBatch (const ApplyCall& call, int& removed)
{
    auto& db = call.db;
    // IMMEDIATE asks for the write lock now, so a competing writer is met here and not halfway
    // through the records. If it fails no transaction is open, so nothing has to be rolled back.
    if (! db.execute ("BEGIN IMMEDIATE TRANSACTION"))
        return attemptOf (db, false);
    FolderBulkLoad bulkLoad;
    // The scope depends on the number of new records alone. finishBatch calls rebuild on the same
    // object before its COMMIT; a failed record skips that and rolls the transaction back.
    bulkLoad.setAside (db, FolderBulkLoad::scopeFor (db, (int) call.newWrites.size()));
    // The comparison of list addresses passes likelyNew as true for newWrites only. One failed
    // record gives up the whole batch, and the next attempt starts from the first record again.
    for (const auto* list : { &call.newWrites, &call.changedWrites })
        for (const auto& record : *list)
            if (! isUnderExcludedFolder (record.filePath, call.excluded)
                && ! upsertAndStoreFingerprint (db, record, list == &call.newWrites))
                return rollBackFailedWrite (db);
    return finishBatch (db, bulkLoad, call.deletes, call.folderId, call.policy, call.deletesAllowed, removed);
}

// The records from `first` on (those not under an excluded folder), listed as not written:
// the library stayed locked, so they wait for the next scan.
void keepForNextScan (const Records& records, std::size_t first, int kind, const juce::StringArray& excluded,
                      std::vector<FailedWrite>* failedWrites)
{
    if (failedWrites == nullptr)
        return;
    // The record at `first` is included, since it was not stored either: a lock met at index 4 of
    // 10 lists indexes 4 to 9. kind is 0 for new records and 1 for changed ones.
    for (auto i = first; i < records.size(); ++i)
        if (! isUnderExcludedFolder (records[i].filePath, excluded))
            failedWrites->push_back ({ records[i], kind });
}

void logLockedLibrary (std::int64_t folderId)
{
    QuilloLog::write ("scan: another connection held the library's write lock all the busy time-out, folder="
                      + juce::String (folderId) + "; what was not written waits for the next scan");
}

// Written when every record was tried (or the scan stopped); otherwise what ended it: the
// library had no room (the rest is left for the next scan) or stayed locked (the rest is
// listed in failedWrites for the next scan).
WriteAttempt writeRecordsOneByOne (const ApplyCall& call, const Records& records, int kind, int& written, int& failed,
                                   std::vector<FailedWrite>* failedWrites)
{
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const auto& record = records[i];
        // A stop also answers written, so runFallback does not take its early return; its later
        // steps ask the stop test themselves. The records not reached are not added to
        // failedWrites.
        if (stopped (call.shouldCancel))
            return WriteAttempt::written;
        if (isUnderExcludedFolder (record.filePath, call.excluded))
            continue;
        // The last argument asks for unsliced waits, so a stop that comes during one is noticed
        // only when it ends, up to 50 ms later.
        const auto attempt = retryWriteStep ([&] { return writeRecordInOwnTransaction (call.db, record); },
                                             call.shouldCancel, false);
        if (attempt == WriteAttempt::written)
        {
            ++written;
            continue;
        }
        if (attempt == WriteAttempt::noRoom)
            return attempt;
        if (attempt == WriteAttempt::locked)
        {
            keepForNextScan (records, i, kind, call.excluded, failedWrites);
            return attempt;
        }
        // A plain failure costs only this record: it is counted and listed, and the loop goes on
        // with the next.
        ++failed;
        if (failedWrites != nullptr)
            failedWrites->push_back ({ record, kind });
    }
    return WriteAttempt::written;
}

// The order is new records, changed records, deletions, file count; the count comes last so that
// it covers what the earlier steps stored. No transaction spans the steps, so earlier work stays
// when a later step fails.
void runFallback (const ApplyCall& call, ApplyResult& result, std::vector<FailedWrite>* failedWrites,
                  ApplyTiming* timing)
{
    if (timing != nullptr)
        timing->usedFallback = true;
    QuilloLog::write ("scan: batch write contended, per-record fallback folder=" + juce::String (call.folderId));

    int failedRecords = 0;
    auto ended = writeRecordsOneByOne (call, call.newWrites, 0, result.added, failedRecords, failedWrites);
    // Changed records are tried only when the new ones were not cut short. After a lock they are
    // all listed untried, as a try could wait out the busy time-out once more.
    if (ended == WriteAttempt::written)
        ended = writeRecordsOneByOne (call, call.changedWrites, 1, result.updated, failedRecords, failedWrites);
    else if (ended == WriteAttempt::locked)
        keepForNextScan (call.changedWrites, 0, 1, call.excluded, failedWrites);
    // What was stored before the end still counts: if the library is full at the 41st new record
    // after 40 successes, added and written are 40. Deletions and the file count are not tried.
    if (ended != WriteAttempt::written)
    {
        result.libraryFull = ended == WriteAttempt::noRoom;
        result.libraryLocked = ended == WriteAttempt::locked;
        if (result.libraryLocked)
            logLockedLibrary (call.folderId);
        result.written = result.added + result.updated;
        return;
    }

    // deletesDone says that no deletion is outstanding, deletesRan that one was really issued. A
    // delete that was not allowed counts as done, so it is not logged as failed, yet removed must
    // stay 0.
    bool deletesDone = false;
    bool deletesRan = false;
    if (! call.deletesAllowed)
    {
        deletesDone = ! stopped (call.shouldCancel);
    }
    else if (! deleteCandidatesStillMissing (call.deletes.root, call.deletes.toDelete, call.policy,
                                             DeleteStage::beforeFallbackDelete))
    {
        // A refusal by this later guard check is treated like a delete that was never allowed: the
        // rows stay and the fallback still counts as complete.
        deletesDone = ! stopped (call.shouldCancel);
    }
    else if (! stopped (call.shouldCancel))
    {
        deletesRan = true;
        const auto deletion = retryWriteStep ([&] { return attemptOf (call.db, RowWrites::deleteMidiFilesByPath (call.db, call.deletes.toDelete)); },
                                              call.shouldCancel, false);
        deletesDone = deletion == WriteAttempt::written;
        result.libraryFull = deletion == WriteAttempt::noRoom;
        result.libraryLocked = deletion == WriteAttempt::locked;
    }

    bool folderDone = false;
    // After a full or locked library the count is not tried: it is a write too, and would meet the
    // same obstacle. folderDone then stays false and shows up in the log line.
    if (! stopped (call.shouldCancel) && ! result.libraryFull && ! result.libraryLocked)
    {
        const auto count = retryWriteStep ([&] { return attemptOf (call.db, storeFolderFileCount (call.db, call.folderId)); },
                                           call.shouldCancel, false);
        folderDone = count == WriteAttempt::written;
        result.libraryFull = count == WriteAttempt::noRoom;
        result.libraryLocked = count == WriteAttempt::locked;
    }
    if (result.libraryLocked)
        logLockedLibrary (call.folderId);

    if (failedRecords > 0 || ! deletesDone || ! folderDone)
        QuilloLog::write ("scan: fallback incomplete folder=" + juce::String (call.folderId) + " failedRecords="
                          + juce::String (failedRecords) + (deletesDone ? "" : " deletesFailed")
                          + (folderDone ? "" : " folderCountFailed"));

    result.written = result.added + result.updated;
    // This is the number of paths handed to the delete, not of rows it found.
    result.removed = (deletesRan && deletesDone) ? call.deletes.toDelete.size() : 0;
}

} // namespace

ApplyResult leaveForNextScan (const Records& newWrites, const Records& changedWrites, const juce::StringArray& excluded,
                              std::int64_t watchedFolderId, std::vector<FailedWrite>* failedWrites)
{
    keepForNextScan (newWrites, 0, 0, excluded, failedWrites);
    keepForNextScan (changedWrites, 0, 1, excluded, failedWrites);
    logLockedLibrary (watchedFolderId);
    ApplyResult result;
    result.libraryLocked = true;
    return result;
}

WriteAttempt finishBatch (LibraryConnection& db, FolderBulkLoad& bulkLoad, const ScanPlan& deletes, std::int64_t watchedFolderId,
                          const DeleteGuardPolicy& policy, bool deletesAllowed, int& removed)
{
    // The rebuild is part of the same transaction, so its failure undoes the records as well.
    if (! bulkLoad.rebuild (db))
        return rollBackFailedWrite (db);
    // deletesAllowed was settled before the batch began; the candidates are checked again as late
    // as possible, just before the delete. If either says no, toRemove stays empty and the
    // folder's count is still stored.
    juce::StringArray toRemove;
    if (deletesAllowed && deleteCandidatesStillMissing (deletes.root, deletes.toDelete, policy, DeleteStage::beforeDelete))
        toRemove = deletes.toDelete;
    if (! RowWrites::deleteMidiFilesByPath (db, toRemove) || ! storeFolderFileCount (db, watchedFolderId))
        return rollBackFailedWrite (db);
    // COMMIT can fail and leave the transaction open, so it needs the rollback like any other
    // step.
    if (! db.execute ("COMMIT"))
        return rollBackFailedWrite (db);
    removed = toRemove.size();
    return WriteAttempt::written;
}

void closingCheckpoint (LibraryConnection& db, double startMs, ApplyTiming* timing, bool copyLog)
{
    const double checkpointStart = juce::Time::getMillisecondCounterHiRes();
    // A passive checkpoint does not wait for readers or writers. Its result is ignored because the
    // commit does not depend on it: frames not copied now stay in the log for a later checkpoint.
    if (copyLog && db.isOpen())
        db.execute ("PRAGMA wal_checkpoint(PASSIVE)");
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (timing != nullptr)
    {
        // checkpointMs adds up, and writeMs is the rest of the elapsed time: 500 ms since startMs
        // with 80 ms of checkpoints gives 420.
        timing->checkpointMs += now - checkpointStart;
        timing->writeMs = (now - startMs) - timing->checkpointMs;
    }
}

ApplyResult applyScanResults (LibraryConnection& db, const Records& newWrites, const Records& changedWrites,
                              const ScanPlan& deletes, std::int64_t watchedFolderId,
                              std::vector<FailedWrite>* failedWrites, const StopTest& shouldCancel,
                              const DeleteGuardPolicy& policy, ApplyTiming* timing, bool checkpoint, int firstAttempt)
{
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    ApplyCall call { db, newWrites, changedWrites, deletes, watchedFolderId, shouldCancel, policy, {}, false };
    // Read once, so that all attempts, the fallback and the final counts use the same exclusions.
    call.excluded = WatchedFolderRows::getExcludedSubfoldersForFolder (db, watchedFolderId);
    call.deletesAllowed = deletesAllowed (deletes, policy, call.excluded);

    ApplyResult result;
    // The clamp ensures at least one batch: 0 becomes 1, and 7 becomes 3. A start at 2 leaves
    // attempts 2 and 3.
    for (int attempt = std::clamp (firstAttempt, 1, 3); attempt <= 3; ++attempt)
    {
        if (timing != nullptr)
            timing->attempts = attempt;
        int removed = 0;
        const auto outcome = writeBatch (call, removed);
        if (outcome == WriteAttempt::noRoom)
        {
            // Rolled back whole: what earlier scans wrote stays, and this folder waits for
            // a scan with room.
            result.libraryFull = true;
            return result;
        }
        if (outcome == WriteAttempt::locked)
            return leaveForNextScan (newWrites, changedWrites, call.excluded, watchedFolderId, failedWrites);
        if (outcome == WriteAttempt::written)
        {
            result.added = countIncluded (newWrites, call.excluded);
            result.updated = countIncluded (changedWrites, call.excluded);
            result.written = result.added + result.updated;
            result.removed = removed;
            closingCheckpoint (db, startMs, timing, checkpoint);
            return result;
        }
        if (attempt == 3)
            break;
        // The failed batch was not committed, so a default result is accurate when the scan stops
        // here.
        if (stopped (shouldCancel))
            return {};
        // Waits 25 ms after attempt 1 and 50 ms after attempt 2, to let the other writer finish.
        juce::Thread::sleep (attempt * 25);
        if (stopped (shouldCancel))
            return {};
    }

    // Only a third plain failure leads here. No batch was committed, so the fallback starts with
    // all the records and its counts begin at zero.
    runFallback (call, result, failedWrites, timing);
    closingCheckpoint (db, startMs, timing, checkpoint);
    return result;
}
} // namespace LibraryScan
