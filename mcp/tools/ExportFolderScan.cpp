/*
 * Adds the files of one folder to the library database and reports the outcome as an object whose
 * "status" is scanned, noop, skipped or error. scanExportFolder owns the database object and turns
 * a ToolError into an error result, while scanInto does the work in two phases. The first runs
 * under a single library lock: open the file, check its identity, finish pending renames, find the
 * watched folder. The second scans with that lock released, and ScanBatchLock supplies the gate
 * the scan is given. Pending renames must be settled before the scan compares files with rows.
 */
#include "mcp/tools/ExportFolderScan.h"

#include "app/paths/FolderPath.h"
#include "app/platform/FileSystem.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/db/WatchedFolderRows.h"
#include "library/rename/PendingRenames.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/LibraryScanCore.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/LibraryAccess.h"
#include "mcp/tools/ScanBatchLock.h"

namespace quillo::mcp
{
namespace
{
constexpr int scanLockTimeoutMs = 1000;

// Returns the first match as a pointer into the given vector, so it is valid only while that
// vector lives.
const LibraryBrowse::WatchedFolder* watchedFolderHolding (const std::vector<LibraryBrowse::WatchedFolder>& folders,
                                                           const juce::String& path)
{
    for (const auto& folder : folders)
    {
        const auto bare = FolderPath::normalised (folder.folderPath);
        // The added slash keeps "/music/drums2" from matching a watched "/music/drums". An empty
        // folder path would make the prefix a bare "/" and match each path that starts with one.
        if (bare.isNotEmpty() && (path == bare || path.startsWith (bare + "/")))
            return &folder;
    }
    return nullptr;
}

juce::var scanError (const juce::String& text)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("status", "error");
    object->setProperty ("error", text);
    return juce::var (object);
}

// Watched folder lookup under the registration's lock, then the scan in locked batches.
juce::var scanInto (const juce::File& file, QuilloDatabase& db, const juce::String& outputFolder)
{
    // Shared by both identity checks and the batch lock, and reported as identity_unverified at
    // the end.
    bool unverified = false;
    juce::String scanFolder;
    LibraryBrowse::WatchedFolder watched;
    {
        const ScopedLibraryDbLock lock (file, scanLockTimeoutMs, libraryScanHolder);
        if (! lock.isHeld())
            return exportScanSkipped ("library_locked");
        if (! db.open (file))
        {
            const auto detail = db.getOpenError().isNotEmpty() ? db.getOpenError() : db.lastError();
            return scanError ("cannot open library DB (" + file.getFullPathName() + ")"
                              + (detail.isNotEmpty() ? ": " + detail : juce::String()));
        }
        checkLibraryFileIdentity (db, unverified);
        // A cut-off batch rename is finished first, or its files would read as removed and new.
        if (! PendingRenames::finishBeforeWriting (db, scanLockTimeoutMs))
            return exportScanSkipped ("library_locked");

        const juce::File given (outputFolder);
        const auto path = FolderPath::normalised (given.getFullPathName());
        const auto folders = WatchedFolderRows::getWatchedFolders (db, false);
        scanFolder = path;
        const auto* holding = watchedFolderHolding (folders, path);
        if (holding == nullptr)
        {
            // Second try with the link target, for a folder reached through a link. scanFolder
            // then keeps the resolved path, and that is the one scanned.
            scanFolder = FolderPath::normalised (platform::linkedTarget (given).getFullPathName());
            holding = watchedFolderHolding (folders, scanFolder);
        }
        if (holding == nullptr)
            return exportScanSkipped ("not_watched");
        if (! holding->enabled)
            return exportScanSkipped ("watched_folder_disabled");
        // Copied because holding points into folders, which is destroyed with this block.
        watched = *holding;
    }

    // The configured genres, so the new files get the genre a Doruvu's scan gives them.
    GenreManager genres;
    loadConfiguredGenres (genres);
    LibraryScan::ScanRejectContext rejects;
    ScanBatchLock batches (file, db, unverified);
    const auto counts = LibraryScan::scanSubtreeAddOnlySync (db, juce::File (scanFolder), juce::File (watched.folderPath),
                                                             watched.id, LibraryScan::buildDrumPathPrefixes (db),
                                                             genres.getMatchSnapshot(), &rejects, batches.gate());
    if (counts.folderOffline)
        return exportScanSkipped ("folder_missing");
    // A refusal has two causes. When the batch lock was not obtained, the code goes on to the
    // library_locked answer below.
    if (counts.refused && ! batches.wasLocked())
        return scanError (batches.refusal()); // the library file was replaced

    checkLibraryFileIdentity (db, unverified);
    // The var on the next line takes ownership, so the early returns below release the object.
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    const bool changed = counts.added > 0 || counts.updated > 0 || counts.changed;
    // After a write waited out another connection's write lock the announcement would wait
    // all of it again; the next scan writes the rest and announces it all.
    if (changed && ! counts.libraryLocked)
        notifyLibraryEdit (db, *object);
    // Tested after the announcement, since earlier batches may already have written rows that
    // others must hear of.
    if (counts.refused || counts.libraryLocked)
        return exportScanSkipped ("library_locked");
    const auto problem = scanWriteProblem (counts, db);
    // A write problem outranks changes: three added files and a problem give "error", three
    // without one give "scanned", none at all give "noop".
    object->setProperty ("status", problem.isNotEmpty() ? "error" : changed ? "scanned" : "noop");
    if (problem.isNotEmpty())
        object->setProperty ("error", problem);
    object->setProperty ("watched_folder", watched.folderPath);
    if (unverified)
        object->setProperty ("identity_unverified", true);
    object->setProperty ("counts", scanCountsObject (counts));
    addRefusedLinks (*object, counts);
    return result;
}
} // namespace

bool parseExportScanArg (const juce::var& arguments)
{
    if (! argPresent (arguments, "scan"))
        return false;
    const auto value = argValue (arguments, "scan");
    // No conversion takes place: the text "true" or the number 1 is refused.
    if (! value.isBool())
        throw RpcError (invalidParams, "non-boolean argument 'scan'");
    return (bool) value;
}

juce::var exportScanSkipped (const juce::String& reason)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("status", "skipped");
    object->setProperty ("reason", reason);
    return juce::var (object);
}

juce::var scanExportFolder (const juce::String& outputFolder)
{
    QuilloDatabase db;
    // Only ToolError becomes a result; other exceptions pass on to the caller.
    try
    {
        return scanInto (libraryDbFile(), db, outputFolder);
    }
    catch (const ToolError& error)
    {
        return scanError (error.message);
    }
}
} // namespace quillo::mcp
