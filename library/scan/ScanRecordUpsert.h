#pragma once

#include "library/scan/MidiFileWrite.h"

#include <cstdint>

class LibraryConnection;

namespace LibraryScan
{
// Writes one record: the midi_files row (keeping the values the user set by hand, and
// date_added, rating and description of an existing row), its fingerprint and its
// galaxy vector. Joins the caller's transaction and never opens one. likelyNew: the path
// had no row when the scan looked, so a plain insert is tried first (cheaper) and the
// upsert runs only when a row is there after all; the outcome is the same either way.
// The thread of `db`.
bool upsertAndStoreFingerprint (LibraryConnection& db, const MidiFileWrite& record, bool likelyNew = false);

// Counts the folder's rows and stores the count (with the scan time) on its row.
bool storeFolderFileCount (LibraryConnection& db, std::int64_t folderId);
} // namespace LibraryScan
