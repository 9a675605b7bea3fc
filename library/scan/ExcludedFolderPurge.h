#pragma once

#include <functional>

class LibraryConnection;

namespace LibraryScan
{
// Removes the library files that lie under excluded subfolders of their own watched
// folder, with their layout points, vectors, fingerprints and memberships, in blocks of
// at most 2000 rows, each its own transaction. Returns the files removed, or -1 when a
// block failed or the stop test held (committed blocks stay). A malformed excluded row
// (no folder id, or an empty or relative path) is skipped and logged. The connection's
// thread (the scanner worker).
int purgeExcludedFolders (LibraryConnection& db, const std::function<bool()>& shouldStop);
} // namespace LibraryScan
