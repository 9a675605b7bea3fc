/*
 * Gives a library scan a gate that takes the library lock anew for each write batch, and words the
 * error when files stay unwritten. gate() wraps runBatch, which runs the batch or returns false
 * and leaves the reason in the object, for the caller to read through wasLocked() and refusal().
 */
#include "mcp/tools/ScanBatchLock.h"

#include "app/platform/FileErrors.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "mcp/server/McpErrors.h"
#include "mcp/tools/LibraryAccess.h"

namespace quillo::mcp
{
namespace
{
constexpr int batchLockTimeoutMs = 10000;
} // namespace

juce::String scanWriteProblem (const LibraryScan::SyncScanResult& counts, const QuilloDatabase& db)
{
    const auto files = counts.notWritten == 1 ? juce::String ("1 file was") : juce::String (counts.notWritten) + " files were";
    // Tested before the count, so a full disk is reported even with notWritten at 0; the middle
    // part then drops out.
    if (counts.libraryFull)
        return "the disk that holds the library is full"
               + (counts.notWritten > 0 ? ": " + files + " not written" : juce::String())
               + "; free up some disk space, then scan again";
    if (counts.notWritten <= 0)
        return {};
    if (const auto refusal = db.writeRefusalCause(); refusal.isNotEmpty())
        return platform::withCause (files + " not written to the library", refusal);
    return files + " not written to the library, please retry";
}

ScanBatchLock::ScanBatchLock (const juce::File& file, const QuilloDatabase& database, bool& unverified)
    : databaseFile (file), db (database), identityUnverified (unverified)
{
}

LibraryScan::WriteGate ScanBatchLock::gate()
{
    // The callable holds this, so the object must outlive the scan that uses it.
    return [this] (const std::function<void()>& batch) { return runBatch (batch); };
}

bool ScanBatchLock::runBatch (const std::function<void()>& batch)
{
    // Held until return, so the identity check and the batch run under one hold.
    const ScopedLibraryDbLock lock (databaseFile, batchLockTimeoutMs, libraryScanHolder);
    if (! lock.isHeld())
    {
        // Set only here, so wasLocked() tells a lock timeout from a replaced file.
        locked = true;
        error = libraryLockedText (lock);
        return false;
    }
    try
    {
        // Between batches an import may have put another file in the library's place.
        checkLibraryFileIdentity (db, identityUnverified);
    }
    catch (const ToolError& replaced)
    {
        error = replaced.message;
        return false;
    }
    batch();
    return true;
}
} // namespace quillo::mcp
