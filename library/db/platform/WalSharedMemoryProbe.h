#pragma once

#include <juce_core/juce_core.h>

// Whether a library file is still open somewhere, read from its "-shm" file: every
// SQLite connection in write-ahead-log mode holds a shared lock on the file's
// dead-man-switch byte (offset 128) for as long as it is open. Any thread.
namespace WalSharedMemoryProbe
{
// True when a connection of another process (and, where the system can tell, another
// connection of this process) holds the shared-memory file open. False when the file
// is missing or cannot be read.
bool isHeldOpen (const juce::File& sharedMemoryFile);
} // namespace WalSharedMemoryProbe
