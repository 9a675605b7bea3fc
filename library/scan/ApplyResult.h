#pragma once

namespace LibraryScan
{
// The counts of one write of scan results (or of a deferred retry).
struct ApplyResult
{
    int written = 0; // added + updated
    int added = 0;
    int updated = 0;
    int removed = 0;
    int failed = 0;
    int corrupted = 0;
    bool changed = false; // the deferred retry stored at least one record
    bool folderOffline = false;
    bool libraryFull = false; // a write found no room (SQLITE_FULL); nothing more was tried
    // A write waited out the busy time-out on another connection's write lock: nothing more
    // was tried; what was not written waits for the next scan (applyScanResults lists its
    // records in the failed writes, but they are not worth a deferred retry).
    bool libraryLocked = false;
};
} // namespace LibraryScan
