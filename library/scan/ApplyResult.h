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
};
} // namespace LibraryScan
