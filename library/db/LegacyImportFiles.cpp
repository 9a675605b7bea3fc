/*
 * Supplies the import's tools: it names and clears files beside the target, copies in chunks that
 * can be cancelled, and opens and checks a copy over a raw SQLite connection. Nothing is kept
 * between calls. Failures come back as false or null, and the caller cleans up, including a
 * half-written destination of copyFile.
 */
#include "library/db/LegacyImportFiles.h"

#include "app/log/QuilloLog.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "app/text/Utf8Text.h"
#include "library/db/LibraryConnection.h"
#include "library/db/SqliteProcessSettings.h"
#include "library/db/WalSharedMemoryProbe.h"

#include <sqlite3.h>

namespace LegacyImportFiles
{
namespace
{
    // 256 MiB on top of twice the file size.
    constexpr std::int64_t vacuumReserveBytes = 268435456;
    constexpr int copyChunkBytes = 4194304;
    constexpr int outputBufferBytes = 16384;
    constexpr int busyTimeoutMs = 30000;
} // namespace

FileLayer systemFileLayer()
{
    return { [] (const juce::File& from, const juce::File& to) { return quillo::platform::renameWithoutReplacing (from, to); },
             [] (const juce::File& folder) { return (std::int64_t) folder.getBytesFreeOnVolume(); },
             [] (const juce::File& sharedMemory) { return WalSharedMemoryProbe::isHeldOpen (sharedMemory); } };
}

juce::File sidecarFor (const juce::File& file, const char* suffix)
{
    return juce::File (file.getFullPathName() + suffix);
}

bool deleteSidecars (const juce::File& file)
{
    // Both deletions run before their results are joined, so a failure on the first does not skip
    // the second. A file that is not there counts as deleted.
    const bool wal = sidecarFor (file, "-wal").deleteFile();
    const bool shm = sidecarFor (file, "-shm").deleteFile();
    return wal && shm;
}

bool deleteWithSidecars (const juce::File& file)
{
    const bool main = file.deleteFile();
    // deleteSidecars stands first in the test so that it runs even when the main file could not be
    // deleted.
    return deleteSidecars (file) && main;
}

juce::File temporaryCopyFor (const juce::File& target)
{
    return target.getParentDirectory().getNonexistentChildFile ("Quillo_Library.import-", ".db", false);
}

juce::File uniqueBackupFileFor (const juce::File& target, std::int64_t nowMs)
{
    const auto base = target.getFileName() + ".bak-" + juce::String (nowMs);
    const auto folder = target.getParentDirectory();
    auto candidate = folder.getChildFile (base);
    // A name is free only when neither the file nor a sidecar of that name exists, since the old
    // library's sidecars move to the same name and a move never replaces. If the plain name is
    // taken, "_2" is tried next.
    for (int n = 2; candidate.exists() || sidecarFor (candidate, "-wal").exists() || sidecarFor (candidate, "-shm").exists(); ++n)
        candidate = folder.getChildFile (base + "_" + juce::String (n));
    return candidate;
}

void sweepStaleTemporaries (const juce::File& folder)
{
    int deleted = 0;
    int failed = 0;
    for (const auto& file : quillo::platform::listFiles (folder, "Quillo_Library.import*"))
        ++(file.deleteFile() ? deleted : failed);
    if (deleted > 0 || failed > 0)
        QuilloLog::write ("DB safe import: swept stale temps deleted=" + juce::String (deleted) + " failed=" + juce::String (failed));
}

bool copyFile (const juce::File& source, const juce::File& destination, std::int64_t& copied,
               const std::function<void()>& chunkCopied, const std::atomic<bool>& cancel)
{
    // Returns before the output is opened, so a missing sidecar does not become an empty one
    // beside the copy.
    if (! source.exists() || source.isDirectory())
        return true;

    juce::FileInputStream in (source);
    juce::FileOutputStream out (destination, outputBufferBytes);
    // JUCE opens an existing file for appending, so the position is reset and the old content cut
    // off.
    if (in.failedToOpen() || out.failedToOpen() || ! out.setPosition (0) || out.truncate().failed())
        return false;

    juce::HeapBlock<char> buffer ((size_t) copyChunkBytes);
    const auto length = in.getTotalLength();
    for (;;)
    {
        // The length is read once: 10 MiB go as chunks of 4, 4 and 2 MiB, with three reports. An
        // empty source ends here at once and leaves an empty destination.
        if (in.getPosition() >= length)
        {
            // Buffered bytes may still fail to reach the disk, so the status counts only after the
            // flush.
            out.flush();
            return out.getStatus().wasOk();
        }
        if (cancel.load())
            return false;

        const auto wanted = (int) std::min<std::int64_t> (copyChunkBytes, length - in.getPosition());
        const auto got = in.read (buffer.get(), wanted);
        // Zero bytes before the expected end means the source got shorter, which counts as a
        // failure.
        if (got <= 0 || in.getStatus().failed())
            return false;
        if (! out.write (buffer.get(), (size_t) got))
            return false;

        copied += got;
        if (chunkCopied)
            chunkCopied();
        // A cancel raised during the last chunk still gives false, although every byte was
        // written.
        if (cancel.load())
            return false;
    }
}

sqlite3* openExisting (const juce::File& file)
{
    SqliteProcessSettings::apply();
    sqlite3* connection = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so only one thread may use it at
    // a time.
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
    {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // all the same.
        if (connection != nullptr)
            sqlite3_close_v2 (connection);
        return nullptr;
    }
    sqlite3_busy_timeout (connection, busyTimeoutMs);
    return connection;
}

bool runSql (sqlite3* connection, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec (connection, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // Prefers the text from sqlite3_exec and falls back to the connection's last error;
    // sqlite3_free accepts null.
    const auto text = message != nullptr ? quillo::text::decodeUtf8Replacing (message) : quillo::text::decodeUtf8Replacing (sqlite3_errmsg (connection));
    sqlite3_free (message);
    QuilloLog::write ("DB SQL failed: " + text);
    return false;
}

bool integrityCheck (sqlite3* connection)
{
    LibraryStatement check (connection, "PRAGMA integrity_check");
    // A sound database gives the single row "ok"; otherwise the rows describe problems, so the
    // first row is enough.
    return check && check.stepRow() && check.columnText (0) == "ok";
}

bool checkpointAndCheck (sqlite3* connection)
{
    return runSql (connection, "PRAGMA wal_checkpoint(TRUNCATE)") && integrityCheck (connection);
}

bool enoughFreeSpaceForVacuum (const juce::File& file, const FileLayer& files)
{
    const auto size = file.getSize();
    // A 1 GiB file needs 2.25 GiB. A size of 0 asks for the reserve alone.
    const std::int64_t need = size > 0 ? 2 * size + vacuumReserveBytes : vacuumReserveBytes;
    const auto free = files.freeBytes (file.getParentDirectory());
    // Unknown free space, reported as 0, passes.
    const bool ok = ! (free > 0 && free < need);
    QuilloLog::write ("DB safe import: VACUUM disk preflight " + juce::String (ok ? "ok" : "insufficient") + ", need="
                      + juce::String (need) + " free=" + juce::String (free));
    return ok;
}
} // namespace LegacyImportFiles
