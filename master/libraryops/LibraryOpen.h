#pragma once

#include "core/genres/GenreManager.h"
#include "library/rename/BatchRenameService.h"
#include "library/scan/LibraryScanner.h"
#include "master/libraryops/DatabaseOpenBackfill.h"
#include "master/libraryops/GenreRedetectWorker.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class LibraryConnectionSlot;
class SessionRegistry;

namespace quillo::master
{
class LibraryJobContext;

// Message dialogs of the library; a seam until the UI toolkit's dialog. Message thread.
struct LibraryDialogs
{
    // Whether an editor window is open to parent a dialog.
    std::function<bool()> windowOpen;
    std::function<void (const juce::String& title, const juce::String& message)> show;
};

// The library open and what hangs off it: the processor's connection (in the job
// context), the scanner and its callbacks, the rename service, the drum-folder and
// excluded-subfolder caches, the count and backfill workers. Message thread, except
// the scan-progress atomics (also the scanner thread) and the backfill state.
class LibraryOpen
{
public:
    struct Owner
    {
        juce::String ownerToken;
        std::function<GenreManager::MatchSnapshot()> genreSnapshot;
        std::function<void (const std::vector<juce::String>&)> setDrumFolderPaths;
        std::function<void()> startBackgroundTimer;
        // "Quillo: ", "DAW: " and "format: " texts of the start-up lines.
        juce::String versionLine, hostDescription, formatName;
        LibraryDialogs dialogs;
        // After a batch rename, first: grid cells follow their renamed files. Lock taken inside.
        std::function<void (const BatchRenameRunner::Result&, const BatchRenameService::Items&)> followRenamedFiles;
        // Last, with the (old path, new path) pairs when there are any.
        std::function<void (const std::vector<std::pair<juce::String, juce::String>>&)> renamedPathsMoved;
    };

    LibraryOpen (LibraryJobContext& context, Owner owner);
    ~LibraryOpen();

    // Opens the library once; a present connection, or the shutdown flag, leaves it be.
    void openDatabaseOnMessageThread();
    // After the caller dropped the connection and swapped the file: true when a stale
    // galaxy recompute was queued (it keeps the maintenance claim until it completes).
    bool reopenDatabaseAfterSwap (bool announceChange, const std::function<void()>& reloadSettings);
    // Before the library file is replaced: asks the backfill and the re-detection to
    // stop, deletes the scanner (joining its thread), closes the connection and clears
    // the excluded-subfolder cache and the background-scan bookkeeping.
    void releaseDatabaseForSwap();
    // The processor's destructor: stops the re-detection, then deletes the rename
    // service, the scanner (joining its thread) and the connection, timing the last two.
    void closeForShutdown();
    void refreshFlexibleCollectionDrumFolderPaths();
    void refreshExcludedSubfolderCache();
    // Drops one path, exactly as given, from the cache (the id's entry stays).
    void forgetExcludedSubfolder (std::int64_t watchedFolderId, const juce::String& path) { excludedSubfolders[watchedFolderId].erase (path); }
    void rememberExcludedSubfolder (std::int64_t watchedFolderId, const juce::String& path) { excludedSubfolders[watchedFolderId].insert (path); }
    bool isLibraryScanning() const;
    // The scanner's completion, on the message thread.
    void handleScanCompletion (const LibraryScanner::Completion& completion);
    std::function<bool()> makeBackfillQuiesce() const { return DatabaseOpenBackfill::makeQuiesce (backfillProgress); }
    std::function<bool()> makeGenreRedetectQuiesce() const { return GenreRedetectWorker::makeQuiesce (genreRedetectState); }
    // The scanner's hook before database maintenance: the backfill, then the re-detection.
    std::function<bool()> makeMaintenanceQuiesce() const;

    // Creates the registry handle when missing; false when none could be mapped.
    bool claimMaintenance();
    // The claim a batch rename needs: also granted when no registry can be mapped, since
    // the batch's library lock then keeps every other writer out.
    bool claimMaintenanceForRename();
    void releaseMaintenance();

    LibraryScanner* getScanner() const noexcept { return scanner.get(); }
    // The user's Cancel: the backfill stops, then the scanner's running job; true when
    // there was a scanner to tell.
    bool cancelRunningScan();
    BatchRenameService* getRenameService() const noexcept { return renameService.get(); }
    const std::vector<juce::String>& getDrumFolderPaths() const noexcept { return drumFolderPaths; }
    const std::map<std::int64_t, std::set<juce::String>>& getExcludedSubfolders() const noexcept { return excludedSubfolders; }

    LibraryJobContext& context;
    Owner owner;
    const std::shared_ptr<BackfillProgress> backfillProgress = std::make_shared<BackfillProgress>();
    const std::shared_ptr<GenreRedetectState> genreRedetectState = std::make_shared<GenreRedetectState>();

    std::atomic<std::int64_t> lastScanActivityMs { 0 };
    std::atomic<int> scanProgressDone { 0 }, scanProgressTotal { 0 }, scanProgressPhase { 0 };
    std::int64_t backgroundRequestId = 0, lastCancelledRequestId = 0, legacyRecomputeRequestId = 0;

    // The connection the window's similar-file reads keep, read-only and shared by every
    // window on the library: its columns are read ahead as the library opens, so neither
    // a new window nor its first "Find Similar" reads them. Message thread.
    std::shared_ptr<LibraryConnectionSlot> similarReadsConnection();

private:
    // The processor's registry handle, made on first use.
    SessionRegistry& registry();
    void installScannerCallbacks();
    void afterBatchRename (const BatchRenameRunner::Result& result, const BatchRenameService::Items& items);
    void logStartup();
    void readSimilarColumnsAhead();

    // The rename service goes before the scanner it asks.
    std::unique_ptr<LibraryScanner> scanner;
    std::unique_ptr<BatchRenameService> renameService;
    std::vector<juce::String> drumFolderPaths;
    std::map<std::int64_t, std::set<juce::String>> excludedSubfolders;
    bool startupInfoLogged = false;
    // From the release for a swap to the reopen: the caller holds the maintenance claim.
    bool swapHoldsMaintenance = false;
    std::shared_ptr<LibraryConnectionSlot> similarReads;

    JUCE_DECLARE_NON_COPYABLE (LibraryOpen)
};
} // namespace quillo::master
