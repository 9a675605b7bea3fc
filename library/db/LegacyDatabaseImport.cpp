/*
 * Brings an old library file in by working on a private copy beside the target, so the source is
 * only read and the target stays untouched until the swap. Control runs through run: it takes the
 * lock, copies, checks, upgrades, checks again and then hands over to swapIn. Each step returns an
 * empty optional to go on or a finished result to stop, and a step that stops has already dropped
 * the copy. The steps share the copy's path and the byte counters, so their order is fixed.
 */
#include "library/db/LegacyDatabaseImport.h"

#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "library/db/LibraryMaintenance.h"
#include "library/db/LibraryStatement.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/records/DbImportResult.h"

#include <sqlite3.h>

using namespace LegacyImportFiles;

namespace
{
// 256 MiB, the least room asked for beyond the size of the copied files.
constexpr std::int64_t minimumSpareBytes = 268435456;
} // namespace

LegacyDatabaseImport::LegacyDatabaseImport (juce::File sourceFile, juce::File targetFile, Progress progressCallback,
                                            std::atomic<bool>& cancelFlag, LegacyImportFiles::FileLayer fileLayer)
    : source (std::move (sourceFile)), target (std::move (targetFile)), progress (std::move (progressCallback)),
      cancel (cancelFlag), files (std::move (fileLayer))
{
}

// Gives result code 2. The placeholder is replaced after translation, so a translated text must
// keep the same placeholder for its value to show.
LegacyDatabaseImport::Result LegacyDatabaseImport::fail (const char* text, const char* placeholder, const juce::String& value)
{
    const auto filled = [&] (const juce::String& reason) { return placeholder != nullptr ? reason.replace (placeholder, value) : reason; };
    const auto message = filled (text);
    QuilloLog::write ("DB safe import failed: " + message);
    return { 2, message, filled (juce::translate (text)) };
}

// An empty backup means no old library was moved aside, so there is no path to name. After a
// failed restore the backup field is still set, and the message tells the user where the old
// library lies.
LegacyDatabaseImport::Result LegacyDatabaseImport::failAfterRollback (bool restored, const char* succeeded, const char* failed,
                                                                        const char* failedBackupKept)
{
    if (restored)
        return fail (succeeded);
    return backup == juce::File() ? fail (failed) : fail (failedBackupKept, "{backup}", backup.getFullPathName());
}

LegacyDatabaseImport::Result LegacyDatabaseImport::cancelled()
{
    // Code 1 marks a cancelled import; the callers drop the copy themselves.
    QuilloLog::write ("DB safe import cancelled");
    return { 1, "cancelled", {} };
}

void LegacyDatabaseImport::dropCopy()
{
    // The field is empty until run has chosen a name.
    if (copy != juce::File())
        deleteWithSidecars (copy);
}

// Phase 0 is copying, 1 checking, 2 upgrading rows and 3 compacting. A total of 0 announces a
// phase before its counts are known.
void LegacyDatabaseImport::report (int phase, std::int64_t done, std::int64_t total) const
{
    if (progress)
        progress ({ done, total, phase });
}

LegacyDatabaseImport::Result LegacyDatabaseImport::run()
{
    if (! source.exists() || source.isDirectory() || source.getSize() <= 0)
        return fail (NEEDS_TRANS ("legacy source is missing or empty"));

    const auto folder = target.getParentDirectory();
    if (! quillo::platform::createFolderTree (folder) || ! folder.isDirectory())
        return fail (NEEDS_TRANS ("could not create target directory {folder}"), "{folder}", folder.getFullPathName());

    // The lock lives until run returns, so it also covers the swap. It must be held before the
    // sweep, which would otherwise delete the copy of another running import.
    const ScopedLibraryDbLock lock (target, lockTimeout, "the import of an old library");
    if (! lock.isHeld())
        return fail (NEEDS_TRANS ("library busy - another Quillo tool is using the database, please retry"));

    sweepStaleTemporaries (folder);
    copy = temporaryCopyFor (target);
    // Clears sidecars left under the chosen name too, since SQLite could take an old log for the
    // new copy's own.
    deleteWithSidecars (copy);

    // The sidecars count as well, because recent commits may exist only in the "-wal" file.
    for (const auto& file : { source, sidecarFor (source, "-wal"), sidecarFor (source, "-shm") })
        if (file.existsAsFile())
            bytesTotal += file.getSize();
    QuilloLog::write ("DB safe import: start, source=" + source.getFullPathName() + " target=" + target.getFullPathName()
                      + " bytesTotal=" + juce::String (bytesTotal));

    // An eighth on top, but at least 256 MiB: 800 MiB of files need 1056 MiB, while 4 GiB need 4.5
    // GiB.
    const auto need = bytesTotal + std::max (bytesTotal / 8, minimumSpareBytes);
    const auto free = files.freeBytes (folder);
    // A free size of 0 means unknown, and the import then goes ahead.
    if (free > 0 && free < need)
    {
        QuilloLog::write ("DB safe import: insufficient disk space, need " + juce::String (need) + " free=" + juce::String (free));
        const auto sizes = [&] (const juce::String& text)
        {
            return text.replace ("{need}", juce::File::descriptionOfSizeInBytes (need)).replace ("{free}", juce::File::descriptionOfSizeInBytes (free));
        };
        const char* const text = NEEDS_TRANS ("need {need}, {free} free");
        return { 3, sizes (text), sizes (juce::translate (text)) };
    }

    if (cancel.load())
    {
        dropCopy();
        return cancelled();
    }
    if (auto stopped = copySource())
        return *stopped;
    if (auto stopped = checkCopy (NEEDS_TRANS ("copied database could not be opened"), NEEDS_TRANS ("copied database failed integrity check"),
                                  "DB safe import: copy checkpoint + integrity OK", true))
        return *stopped;
    if (auto stopped = upgradeCopy())
        return *stopped;
    if (cancel.load())
    {
        dropCopy();
        return cancelled();
    }
    // The upgrade has written to the copy since the first check, so that result no longer counts;
    // only a file that passes here reaches the swap.
    if (auto stopped = checkCopy (NEEDS_TRANS ("temp database could not be reopened for final gate"),
                                  NEEDS_TRANS ("temp database failed final integrity gate"),
                                  "DB safe import: post-reclaim/compact checkpoint + integrity OK", false))
        return *stopped;

    // From here on the flag is no longer looked at: the swap runs to its end.
    return swapIn();
}

std::optional<LegacyDatabaseImport::Result> LegacyDatabaseImport::copySource()
{
    // One running count spans all three files, so progress rises towards bytesTotal without
    // starting over for the sidecars.
    const auto reportChunk = [this] { report (0, bytesCopied, bytesTotal); };
    const bool copied = copyFile (source, copy, bytesCopied, reportChunk, cancel)
                        && copyFile (sidecarFor (source, "-wal"), sidecarFor (copy, "-wal"), bytesCopied, reportChunk, cancel)
                        && copyFile (sidecarFor (source, "-shm"), sidecarFor (copy, "-shm"), bytesCopied, reportChunk, cancel);
    if (copied)
        return {};
    dropCopy();
    // copyFile returns false for a cancel and for an error alike; the flag tells them apart.
    return cancel.load() ? cancelled() : fail (NEEDS_TRANS ("could not copy legacy database"));
}

std::optional<LegacyDatabaseImport::Result> LegacyDatabaseImport::checkCopy (const char* openFailure, const char* checkFailure,
                                                                               const char* passedLine, bool reportVerifying)
{
    auto* connection = openExisting (copy);
    if (connection == nullptr)
    {
        dropCopy();
        return fail (openFailure);
    }
    if (reportVerifying)
        report (1, bytesCopied, bytesTotal);
    // The checkpoint folds the copied log into the copy before the check reads it.
    const bool passed = checkpointAndCheck (connection);
    // Closed before anything is deleted, as some platforms refuse to delete an open file.
    sqlite3_close_v2 (connection);
    if (! passed)
    {
        dropCopy();
        return fail (checkFailure);
    }
    QuilloLog::write (passedLine);
    // The swap moves the main file alone, so the copy has to be complete without its sidecars.
    deleteSidecars (copy);
    return {};
}

std::optional<LegacyDatabaseImport::Result> LegacyDatabaseImport::upgradeCopy()
{
    QuilloDatabase database;
    // The result is an argument and so is built before the body runs: the open error is read while
    // the database is still open. Closing comes before the copy is deleted.
    const auto stop = [&] (std::optional<Result> result)
    {
        database.close();
        dropCopy();
        return result;
    };

    // A file that opens but offers no ready table is refused as well, since it holds nothing to
    // import.
    if (! database.open (copy) || database.getReadyTableCount() == 0)
    {
        // The database's own open error arrives as the system's text.
        return stop (database.getOpenError().isNotEmpty()
                         ? fail (NEEDS_TRANS ("copied database failed schema-open probe: {reason}"), "{reason}", database.getOpenError())
                         : fail (NEEDS_TRANS ("copied database failed schema-open probe: no ready tables")));
    }
    if (cancel.load())
        return stop (cancelled());

    QuilloLog::write ("DB safe import: rebuilding FTS index");
    // The FTS "rebuild" command discards the index and makes it anew from the content table. A
    // failure costs only search results, so the import goes on.
    if (! database.execute ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('rebuild')"))
        QuilloLog::write ("DB safe import: FTS rebuild failed (non-fatal) -- search may need a manual rescan");

    // A pragma takes no bound value; the folder is written as a quoted SQL text.
    const auto scratch = copy.getParentDirectory().getFullPathName();
    // Doubling each quote keeps the path inside the SQL text: a folder named it's is written
    // 'it''s'. The pin keeps the temporary file of VACUUM beside the copy, where the free space is
    // measured.
    const auto pin = "PRAGMA temp_store_directory = '" + scratch.replace ("'", "''") + "'";
    if (database.execute (pin.toRawUTF8()))
        QuilloLog::write ("DB safe import: temp_store_directory pinned to " + scratch);
    else
        QuilloLog::write ("DB safe import: temp_store_directory pin failed (VACUUM scratch may land elsewhere) -- continuing");

    report (2, 0, 0);
    const auto isCancelled = [this] { return cancel.load(); };
    // The backfill polls the flag itself and may return early; the flag is read again below to
    // turn that into a cancelled result.
    RowWrites::backfillRhythmCodec (database, isCancelled, [this] (int done, int total) { report (2, done, total); });
    {
        // The block ends the statement's scope before compaction, because VACUUM fails while
        // another statement of the connection is in progress. The count is only logged.
        LibraryStatement remaining (database.connection(), "SELECT COUNT(*) FROM midi_fingerprints WHERE rhythm_codec = 0");
        if (remaining && remaining.stepRow())
            QuilloLog::write ("DB safe import: remaining rhythm_codec=0 rows=" + juce::String (remaining.columnInt64 (0)));
    }
    if (cancel.load())
        return stop (cancelled());

    report (3, 0, 0);
    // Compaction is optional: without room, or when it fails, the copy is merely larger, and the
    // second check still decides whether it may be used.
    if (enoughFreeSpaceForVacuum (copy, files))
    {
        if (! LibraryMaintenance::optimize (database, {}, isCancelled, false, nullptr))
            QuilloLog::write ("DB safe import: optimize() failed/interrupted on temp -- final gate decides");
    }
    else
    {
        QuilloLog::write ("DB safe import: optimize() skipped -- insufficient free disk for VACUUM");
    }
    // checkCopy opens a connection of its own next, so this one has to let go of the file first.
    database.close();
    QuilloLog::write ("DB safe import: schema-open probe OK");
    return {};
}
