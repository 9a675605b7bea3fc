#pragma once

#include <juce_core/juce_core.h>

// Whether a library file is still open somewhere, read from its "-shm" file: every
// SQLite connection in write-ahead-log mode holds a shared lock on the file's
// dead-man-switch byte (offset 128) for as long as it is open. The file is never opened
// here, so the locks of this process's own connections stay in place. Any thread.
namespace WalSharedMemoryProbe
{
// True when a connection of any process, this one included, holds the shared-memory
// file open, and when that cannot be told. False when the file is missing.
bool isHeldOpen (const juce::File& sharedMemoryFile);
} // namespace WalSharedMemoryProbe
