#include "mcp/tools/ExportFolderScan.h"

#include "app/paths/FolderPath.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/ScopedLibraryDbLock.h"
#include "library/rename/PendingRenames.h"
#include "library/scan/DrumPathPrefixes.h"
#include "library/scan/LibraryScanCore.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/LibraryAccess.h"

namespace quillo::mcp
{
namespace
{
constexpr int scanLockTimeoutMs = 1000;

const QuilloDatabase::WatchedFolder* watchedFolderHolding (const std::vector<QuilloDatabase::WatchedFolder>& folders,
                                                           const juce::String& path)
{
    for (const auto& folder : folders)
    {
        const auto bare = FolderPath::normalised (folder.folderPath);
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

juce::var scanInto (QuilloDatabase& db, const juce::String& outputFolder)
{
    bool unverified = false;
    checkLibraryFileIdentity (db, unverified);

    const juce::File given (outputFolder);
    const auto path = FolderPath::normalised (given.getFullPathName());
    const auto folders = db.getWatchedFolders (false);
    auto scanFolder = path;
    const auto* watched = watchedFolderHolding (folders, path);
    if (watched == nullptr)
    {
        scanFolder = FolderPath::normalised (given.getLinkedTarget().getFullPathName());
        watched = watchedFolderHolding (folders, scanFolder);
    }
    if (watched == nullptr)
        return exportScanSkipped ("not_watched");
    if (! watched->enabled)
        return exportScanSkipped ("watched_folder_disabled");

    // The configured genres, so the new files get the genre a Doruvu's scan gives them.
    GenreManager genres;
    loadConfiguredGenres (genres);
    LibraryScan::ScanRejectContext rejects;
    const auto counts = LibraryScan::scanSubtreeAddOnlySync (db, juce::File (scanFolder), juce::File (watched->folderPath),
                                                             watched->id, LibraryScan::buildDrumPathPrefixes (db),
                                                             genres.getMatchSnapshot(), &rejects);
    if (counts.folderOffline)
        return exportScanSkipped ("folder_missing");

    checkLibraryFileIdentity (db, unverified);
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    const bool changed = counts.added > 0 || counts.updated > 0 || counts.changed;
    if (changed)
        notifyLibraryEdit (db, *object);
    object->setProperty ("status", changed ? "scanned" : "noop");
    object->setProperty ("watched_folder", watched->folderPath);
    if (unverified)
        object->setProperty ("identity_unverified", true);
    object->setProperty ("counts", scanCountsObject (counts));
    return result;
}
} // namespace

bool parseExportScanArg (const juce::var& arguments)
{
    if (! argPresent (arguments, "scan"))
        return false;
    const auto value = arguments.getProperty ("scan", {});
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
    const auto file = libraryDbFile();
    const ScopedLibraryDbLock lock (file, scanLockTimeoutMs);
    if (! lock.isHeld())
        return exportScanSkipped ("library_locked");
    QuilloDatabase db;
    if (! db.open (file))
    {
        const auto detail = db.getOpenError().isNotEmpty() ? db.getOpenError() : db.lastError();
        return scanError ("cannot open library DB (" + file.getFullPathName() + ")"
                          + (detail.isNotEmpty() ? ": " + detail : juce::String()));
    }
    if (! PendingRenames::finishBeforeWriting (db, scanLockTimeoutMs))
        return exportScanSkipped ("library_locked");
    try
    {
        return scanInto (db, outputFolder);
    }
    catch (const ToolError& error)
    {
        return scanError (error.message);
    }
}
} // namespace quillo::mcp
