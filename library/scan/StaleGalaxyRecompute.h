#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class LibraryConnection;

namespace LibraryScan
{
// Rewrites, 500 files at a time, the fingerprint and vector rows that are missing or older
// than the current version (for instance those of hand-edited files), parsing in parallel
// on a pool of its own and writing each batch in one transaction on the calling thread;
// then forces a new layout when anything was rewritten or force is set. Returns the files
// rewritten. Each callable may be empty; cancel and progress are also called from the
// pool's threads. The connection's thread (the scanner worker).
int recomputeStaleGalaxy (LibraryConnection& db, const std::function<bool()>& cancel,
                          const std::function<void (int done, int total)>& progress,
                          const std::function<void (const juce::String&)>& log, bool force);
} // namespace LibraryScan
