#pragma once

#include <juce_core/juce_core.h>

// Whether a library file is still open somewhere, and who writes to it, read from the
// locks on its "-shm" file: every SQLite connection in write-ahead-log mode holds a
// shared lock on the file's dead-man-switch byte (offset 128) for as long as it is open,
// and the one writer an exclusive lock on its write byte. The file is never opened here,
// so the locks of this process's own connections stay in place. Any thread.
namespace WalSharedMemoryProbe
{
// True when a connection of any process, this one included, holds the shared-memory
// file open, and when that cannot be told. False when the file is missing.
bool isHeldOpen (const juce::File& sharedMemoryFile);

// The process whose connection holds the library's write lock (the exclusive lock on the
// write byte, offset 120) right now; 0 when none does or that cannot be told.
int writerProcess (const juce::File& sharedMemoryFile);
} // namespace WalSharedMemoryProbe
