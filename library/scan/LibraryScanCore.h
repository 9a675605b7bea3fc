#pragma once

#include "core/genres/GenreManager.h"
#include "library/scan/BatchedScanWrite.h"
#include "library/scan/FolderScanPlanner.h"
#include "library/scan/ScanPlan.h"
#include "library/scan/ScanRejectContext.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class LibraryConnection;

// The synchronous scans of the tool program: plan, analyse the files one after the other
// and write, all on the calling thread over the caller's connection and within the call;
// no thread is started. Only each file's timed read runs on the process's reader pool,
// as every library read does, and this thread waits for it. With a write gate the
// records are written in batches as they fill, each through the gate; without one in
// one batch at the end. The cancel test is asked on the calling thread. A caller of the tool program may name
// any folder, so these scans follow no link out of the folder they scan: such links are
// listed in the result, and the rows below them are left as they are. No state between
// calls.
namespace LibraryScan
{
struct SyncScanResult
{
    int scanned = 0; // added + updated
    int added = 0;
    int updated = 0;
    int removed = 0;
    int skipped = 0;   // no record produced, or left unprocessed after a cancel
    int corrupted = 0; // entries the reject context gained during the scan
    bool changed = false;
    bool folderOffline = false;
    int notWritten = 0;       // files meant to be written that were not (a failed write, a full library, a refusal)
    bool libraryFull = false; // the library's disk was full: the scan stopped there
    // A write waited out the busy time-out on another connection's write lock: the scan
    // stopped there, so the busy time-out is waited once; the rest waits for the next scan.
    bool libraryLocked = false;
    bool refused = false;     // the write gate refused a batch: the scan stopped there
    std::vector<RefusedLink> refusedLinks; // links out of the folder that were not followed, in walk order
};

// A missing folder is marked offline and logged; a cancelled plan writes nothing. A
// folder that goes during the scan stops it where it is: marked offline and logged, with
// what was written by then kept and counted.
SyncScanResult scanFolderSync (LibraryConnection& db, const juce::File& folder, std::int64_t folderId, bool force,
                               const std::function<bool()>& shouldCancel, const juce::StringArray& drumPathPrefixes,
                               const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejects,
                               const WriteGate& gate = {});

// Adds new and changed files of a sub-folder of the watched folder; never removes a row.
// The genre snapshot is the configured genres', so a rescanned file keeps the genre a
// full scan gives it.
SyncScanResult scanSubtreeAddOnlySync (LibraryConnection& db, const juce::File& subFolder, const juce::File& watchedFolder,
                                       std::int64_t folderId, const juce::StringArray& drumPathPrefixes,
                                       const GenreManager::MatchSnapshot& genreSnapshot, ScanRejectContext* rejects,
                                       const WriteGate& gate = {});

// What the walk met but could not take in are rejects of the scan: files whose names
// cannot be stored and folders it could not list. Returns how many of them are files.
int recordWalkRejects (const ScanPlan& plan, ScanRejectContext& rejects);
} // namespace LibraryScan
