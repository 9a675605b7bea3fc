#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

struct sqlite3;

// The file and raw-connection steps of the legacy import: names beside the target,
// streaming copies, checks of a copy, and the file operations a test can replace.
// Any thread; each call works on what it is given.
namespace LegacyImportFiles
{
// What the import asks of the file system; replaced in tests to provoke failures.
struct FileLayer
{
    // Renames a file; never replaces an existing destination.
    std::function<bool (const juce::File& from, const juce::File& to)> move;
    // Bytes free to the user on the folder's volume; 0 when unknown.
    std::function<std::int64_t (const juce::File& folder)> freeBytes;
    // Whether some connection still holds the library file with this "-shm" open.
    std::function<bool (const juce::File& sharedMemoryFile)> heldOpen;
};

FileLayer systemFileLayer();

// The path followed by the suffix ("-wal", "-shm").
juce::File sidecarFor (const juce::File& file, const char* suffix);
bool deleteSidecars (const juce::File& file);
// The file and both sidecars.
bool deleteWithSidecars (const juce::File& file);

// "Quillo_Library.import-.db", or with the first free number from 2 between the parts.
juce::File temporaryCopyFor (const juce::File& target);
// The target's name + ".bak-" + ms, made unique with "_2", "_3", ...
juce::File uniqueBackupFileFor (const juce::File& target, std::int64_t nowMs);

// Deletes the files directly in the folder whose names start "Quillo_Library.import"
// and logs the counts when there were any.
void sweepStaleTemporaries (const juce::File& folder);

// Copies one file in 4 MiB chunks, adding to `copied` and reporting after each chunk;
// a missing source counts as copied. False on any failure and when cancelled.
bool copyFile (const juce::File& source, const juce::File& destination, std::int64_t& copied,
               const std::function<void()>& chunkCopied, const std::atomic<bool>& cancel);

// Opens the file read-write without creating it; null on failure (nothing left open).
sqlite3* openExisting (const juce::File& file);
// A truncating checkpoint, then "PRAGMA integrity_check" whose first row is "ok".
bool checkpointAndCheck (sqlite3* connection);
bool integrityCheck (sqlite3* connection);
bool runSql (sqlite3* connection, const char* sql);

// Room for VACUUM: twice the file and 256 MiB (logged either way).
bool enoughFreeSpaceForVacuum (const juce::File& file, const FileLayer& files);
} // namespace LegacyImportFiles
