#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Whether some process holds a record lock on a byte of a file, asked of the system's
// lock table without opening the file: closing any descriptor of a file drops every
// POSIX record lock this process holds on it, SQLite's included. Any thread.
namespace quillo::platform
{
enum class ByteLock
{
    free,    // no process (this one included) holds a lock covering the byte
    held,    // some process does
    unknown  // the lock table cannot be read here
};

// A file that cannot be examined (missing) holds no lock.
ByteLock lockOnByte (const juce::File& file, std::int64_t offset);

// The id of a process holding a record lock that covers the byte; 0 when none does or
// that cannot be told (no lock table, or only locks that belong to no one process).
int processHoldingByte (const juce::File& file, std::int64_t offset);
} // namespace quillo::platform
